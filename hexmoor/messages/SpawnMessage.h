#pragma once
#include "hexmoor/messages/IMessage.h"

#include <string>

namespace Hx
{

// Names a spawn event; spawners whose event matches create their object.
class SpawnMessage : public IMessage
{
public:
    static constexpr int Id = 11;

    SpawnMessage() : IMessage(Id) {}

    std::string eventName;
};

} // namespace Hx
