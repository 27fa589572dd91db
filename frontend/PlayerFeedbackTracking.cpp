#include "frontend/PlayerFeedbackTracking.h"

namespace Vo
{

PlayerFeedbackTracking* PlayerFeedbackTracking::instance = nullptr;

PlayerFeedbackTracking::PlayerFeedbackTracking()
{
    instance = this;
}

PlayerFeedbackTracking::~PlayerFeedbackTracking()
{
    if (instance == this)
        instance = nullptr;
}

void PlayerFeedbackTracking::AwardAchievement(int index)
{
    if (index >= 0 && index < AchievementCount)
        awarded[index] = true;
}

bool PlayerFeedbackTracking::IsAwarded(int index) const
{
    return index >= 0 && index < AchievementCount && awarded[index];
}

} // namespace Vo

void InitListedAchievements()
{
}
