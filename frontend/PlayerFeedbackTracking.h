#pragma once
#include "frontend/AchievementTitles.h"

#include <array>

namespace Vo
{

class GameEvent;

// Awards achievements from game events and speaks each landed trick; published while it lives.
// It listens to the dispatcher that exists when it is made. Its other rules come with the
// front end.
class PlayerFeedbackTracking
{
public:
    PlayerFeedbackTracking();
    ~PlayerFeedbackTracking();
    PlayerFeedbackTracking(const PlayerFeedbackTracking&) = delete;
    PlayerFeedbackTracking& operator=(const PlayerFeedbackTracking&) = delete;

    static PlayerFeedbackTracking* GetInstance() { return instance; }

    static constexpr int AchievementCount = Vo::AchievementCount;

    // Marks the achievement done, once; an index outside the table changes nothing.
    void AwardAchievement(int index);
    bool IsAwarded(int index) const;

    // Queues the announcer line of a "Trick Complete" event.
    void OnTrickComplete(GameEvent* event);
    // The points of the tricks landed since the tracker was made.
    int GetRunScore() const { return runScore; }

private:
    static PlayerFeedbackTracking* instance;
    std::array<bool, AchievementCount> awarded{};
    int runScore = 0;
};

} // namespace Vo

// Builds the list of listed achievements; start-up calls it once after the tracker exists.
void InitListedAchievements();
