#pragma once
#include <array>

namespace Vo
{

// Awards achievements from game events; published while it lives. Its rules come with the front end.
class PlayerFeedbackTracking
{
public:
    PlayerFeedbackTracking();
    ~PlayerFeedbackTracking();
    PlayerFeedbackTracking(const PlayerFeedbackTracking&) = delete;
    PlayerFeedbackTracking& operator=(const PlayerFeedbackTracking&) = delete;

    static PlayerFeedbackTracking* GetInstance() { return instance; }

    // The achievement table's length: indices 0 to 48.
    static constexpr int AchievementCount = 49;
    // Marks the achievement done, once; an index outside the table changes nothing.
    void AwardAchievement(int index);
    bool IsAwarded(int index) const;

private:
    static PlayerFeedbackTracking* instance;
    std::array<bool, AchievementCount> awarded{};
};

} // namespace Vo

// Builds the list of listed achievements; start-up calls it once after the tracker exists.
void InitListedAchievements();
