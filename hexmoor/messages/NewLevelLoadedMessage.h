#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// A level file has been loaded.
class NewLevelLoadedMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 27;

    NewLevelLoadedMessage() : Hx::IMessage(Id) {}
};

} // namespace Vo
