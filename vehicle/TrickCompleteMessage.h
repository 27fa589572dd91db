#pragma once
#include "hexmoor/messages/IMessage.h"
#include "gamecore/Trick.h"

namespace Vo
{

// A trick was landed, with its points.
class TrickCompleteMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 25;

    TrickCompleteMessage(const Trick& completed, int trickPoints)
        : Hx::IMessage(Id), trick(completed), points(trickPoints)
    {
    }

    Trick trick;
    int points;
    // The announcer's call for a trick the recognisers have already reported: the same trick
    // again, which no count takes twice.
    bool announcerCall = false;
};

} // namespace Vo
