/*
 * Closes a finished trick: it cools the car, rounds the score, sends the result as a game event
 * and as a message, and adds the ride miles to the lifetime totals. It keeps no state, so the
 * caller must pass its values before it resets its own trick.
 */
#include "vehicle/tricks/TrickCompletion.h"

#include "audio/GhostEngine_.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/TrickCompleteEvent.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"
#include "vehicle/TrickCompleteMessage.h"
#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/LifetimeRideDistances.h"
#include "vehicle/tricks/TrickPhrase.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

// A trick worth 450 points or more takes all the heat the car can hold.
void CoolCar(Hx::GameObject* object, float worth)
{
    auto* car = object ? static_cast<CarLogic*>(object->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!car)
        return;
    // A worth of 225 gives a share of 0.5 and removes half of the maximum heat, not half of the
    // current heat.
    const float share = std::clamp(FiniteOrZero(worth) / 450.0f, 0.0f, 1.0f);
    const float heatMax = FiniteOrZero(car->GetHeatMax());
    // A car that can hold no heat reads as cool, never as a division by zero.
    const float heatShare = heatMax > 0.0f ? FiniteOrZero(car->GetHeat() / heatMax) : 0.0f;
    // Must come before Cool, or the sound parameter would carry the heat already lowered.
    Hx::GhostEngine_::GetInstance()->SetRTPCValue(Snd::HashName(TrickCompletion::TrickHeatParameter),
                                                  heatShare, Hx::GhostEngine_::SoundObjectOf(object));
    car->Cool(share * heatMax);
    car->StartPulse(Hx::Vec4(0.2f, 1.0f, 0.3f, 20.0f), 1.0f);
}

} // namespace

int TrickCompletion::Complete(Hx::GameObject* car, const char* source, float points, float partCount,
                              const char* phrase, float odometerMiles, float wallMiles, float ceilingMiles)
{
    CoolCar(car, points * partCount);

    // Adding 0.5 makes the truncating cast round a positive value. The limit of 2e9 keeps the cast
    // inside the range of int, since converting a larger float is undefined; such a total scores
    // 0.
    const float total = points * partCount + 0.5f;
    const int score = std::isfinite(total) && std::fabs(total) < 2e9f ? static_cast<int>(total) : 0;

    // The kind of trick travels in its phrase; the part counts stay zero.
    const bool announce = phrase != nullptr;
    // The event and the message below carry this same trick and score, so listeners of either see
    // one result.
    Trick trick(static_cast<int>(phrase ? TrickPhrase::Id(phrase) : TrickPhrase::RandomPraise));
    trick.flags = announce ? 1 : 0;
    if (auto* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(new TrickCompleteEvent(trick, announce, score), true);
    TrickCompleteMessage message(trick, score);
    Hx::Message_System::GetInstance()->Send(&message);

    Debug::Log(__FILE__, __LINE__, __func__,
               "%s> Arbitrary Moment of Total Distance Driven This Level: %0.2f mi", source,
               static_cast<double>(odometerMiles));
    LifetimeRideDistances::Add(wallMiles, ceilingMiles);
    return score;
}

} // namespace Vo
