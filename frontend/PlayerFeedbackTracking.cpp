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

} // namespace Vo

void InitListedAchievements()
{
}
