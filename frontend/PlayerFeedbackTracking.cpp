#include "frontend/PlayerFeedbackTracking.h"

#include "audio/AudioLogic.h"
#include "frontend/GameEventDispatcher.h"
#include "frontend/PlayerData.h"
#include "frontend/TrickCompleteEvent.h"
#include "hexmoor/math/Vec4.h"

#include <string>

namespace Vo
{

PlayerFeedbackTracking* PlayerFeedbackTracking::instance = nullptr;

PlayerFeedbackTracking::PlayerFeedbackTracking()
{
    instance = this;
    if (auto* events = GameEventDispatcher::GetInstance())
        events->AddListener(TrickCompleteEvent::Name, this,
                            [this](GameEvent* event) { OnTrickComplete(event); });
}

PlayerFeedbackTracking::~PlayerFeedbackTracking()
{
    if (auto* events = GameEventDispatcher::GetInstance())
        events->RemoveListeners(this);
    if (instance == this)
        instance = nullptr;
}

void PlayerFeedbackTracking::OnTrickComplete(GameEvent* event)
{
    // Listeners are called by the event's name, which only this event type carries.
    const auto* trick = static_cast<TrickCompleteEvent*>(event);
    runScore += trick->score;
    auto* audio = AudioLogic::GetInstance();
    if (!audio)
        return;
    // Without the announce flag the trick carries the random praise line, which stands as
    // the phrase picked here.
    const char* title = trick->announce && trick->phraseTitle ? trick->phraseTitle : "";
    audio->QueueAnnouncer(static_cast<Snd::EventId>(trick->trick.id), 0.0f, Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f),
                          "%s\n%s Points", title, std::to_string(trick->score).c_str());
}

void PlayerFeedbackTracking::AwardAchievement(int index)
{
    if (index < 0 || index >= AchievementCount)
        return;
    awarded[index] = true;
    if (PlayerData* player = PlayerData::GetInstance())
        player->MarkAchievement(index, true);
}

bool PlayerFeedbackTracking::IsAwarded(int index) const
{
    // The save data is the store of record; without it the tracker remembers for itself.
    if (const PlayerData* player = PlayerData::GetInstance())
        return player->IsAchievementDone(index);
    return index >= 0 && index < AchievementCount && awarded[index];
}

} // namespace Vo

void InitListedAchievements()
{
}
