#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// The car was put back at a checkpoint; hazards and props re-arm.
class PlayerResetAtCheckpointMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 22;

    PlayerResetAtCheckpointMessage() : Hx::IMessage(Id) {}
};

} // namespace Vo
