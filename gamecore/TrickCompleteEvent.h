#pragma once
#include "gamecore/GameEvent.h"
#include "gamecore/Trick.h"

namespace Vo
{

// A trick was landed: the trick with its phrase id (a row of the phrase table), whether that
// phrase is to be announced as it is, and the score.
class TrickCompleteEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Trick Complete";

    TrickCompleteEvent(const Trick& completed, bool announceFlag, int trickScore)
        : GameEvent(Name), trick(completed), announce(announceFlag), score(trickScore)
    {
    }

    Trick trick;
    bool announce;
    int score;
};

} // namespace Vo
