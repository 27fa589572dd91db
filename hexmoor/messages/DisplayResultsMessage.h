#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Vo
{

// Time to show the results of the race.
class DisplayResultsMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 20;

    DisplayResultsMessage(bool realFinish, float raceTime)
        : Hx::IMessage(Id), askForName(realFinish), time(raceTime)
    {
    }

    bool askForName;
    bool flag = true;
    float time;
};

} // namespace Vo
