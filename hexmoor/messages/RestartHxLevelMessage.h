#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// Asks the current level to restart its race.
class RestartHxLevelMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 28;

    RestartHxLevelMessage() : Hx::IMessage(Id) {}

    bool flag = true;
};

} // namespace Vo
