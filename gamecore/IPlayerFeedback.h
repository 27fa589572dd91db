#pragma once

namespace Vo
{

// What the car, the props and the levels ask of the player's feedback tracker. The tracker
// belongs to the frontend, which comes after them; it implements this face and publishes it
// while it lives.
class IPlayerFeedback
{
public:
    // The counters of the current run, cleared at each race start.
    struct RunCounters
    {
        int overheats = 0;
        int resets = 0;
        int crashes = 0;
        int otherDeaths = 0;
        int score = 0;
        int tricks = 0;
        int biggestTrick = 0;
        // Also cleared at each race finish.
        int screensThisLevel = 0;
    };

    virtual ~IPlayerFeedback() = default;

    // The living tracker, or null.
    static IPlayerFeedback* GetInstance() { return published; }

    // Marks the achievement done once; an index outside the table is reported once and changes
    // nothing.
    virtual void AwardAchievement(int index) = 0;
    virtual void OnScreenSmashed() = 0;
    virtual void OnStreetlightBroken() = 0;
    virtual int GetRunScore() const = 0;
    virtual const RunCounters& GetRunCounters() const = 0;
    // Move the waiting unlock notices into the pop-up's queue.
    virtual void ShowPendingLevelUnlocks() = 0;
    virtual void ShowPendingVehicleUnlocks() = 0;

protected:
    inline static IPlayerFeedback* published = nullptr;
};

} // namespace Vo
