/*
 * Checks the achievement id from level data against the table's size and hands a valid one to the
 * player feedback.
 */
#include "gameplay/triggers/TriggerAchievement.h"

#include "gamecore/AchievementTitles.h"
#include "gamecore/IPlayerFeedback.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerAchievement::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    // The drop-down keeps the id in the int view of the same storage.
    visitor->VVisitCustomEnum(reinterpret_cast<int*>(&achievementId), "Achievement", "AchievementId",
                              " group='TriggerAchievement' ");
}

void TriggerAchievement::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(achievementId, "Achievement ID", "Integer");
}

void TriggerAchievement::VOnTriggered()
{
    // The id is unsigned and is widened to long long for the check. A stored -1 arrives as
    // 4294967295 and fails the upper bound, so the cast to int below only sees ids within the
    // table.
    if (!IndexInTable(achievementId, AchievementCount, "Achievement ID", idReported))
        return;
    if (IPlayerFeedback* tracking = IPlayerFeedback::GetInstance())
        tracking->AwardAchievement(static_cast<int>(achievementId));
}

} // namespace Vo
