#pragma once
#include "frontend/GameEvent.h"
#include "vehicle/Trick.h"

namespace Vo
{

// A trick was landed: the trick with its phrase id, whether that phrase is to be announced
// as it is, the score, and the phrase's title for the announcer's text (null when the phrase
// is not to be announced).
class TrickCompleteEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Trick Complete";

    TrickCompleteEvent(const Trick& completed, bool announceFlag, int trickScore, const char* title)
        : GameEvent(Name), trick(completed), announce(announceFlag), score(trickScore), phraseTitle(title)
    {
    }

    Trick trick;
    bool announce;
    int score;
    const char* phraseTitle;
};

} // namespace Vo
