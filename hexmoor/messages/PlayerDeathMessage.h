#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// The player's car died, by causes 1 to 5 (4 is overheating).
class PlayerDeathMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 21;

    explicit PlayerDeathMessage(int deathCause) : Hx::IMessage(Id), cause(deathCause) {}

    int cause;
};

} // namespace Vo
