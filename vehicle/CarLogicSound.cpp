/*
 * Turns the car's state into sound events, music layers, engine parameters and pad rumble.
 * One-shot roles go through a table to hashed event names, while looping sounds keep a flag so
 * that start and stop are posted only on a change. The per-frame steps add to two shared rumble
 * sums, which UpdateRumble sends to the pad and clears, so a step that wants to be felt in a frame
 * must run before it. Calls into the sound engine are skipped when it has no instance.
 */
#include "vehicle/CarLogic.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/math/Rand.h"
#include "physics/BodyRigid.h"
#include "platform/sound/NameHash.h"
#include "vehicle/ControllerCar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{

// The car bank's event for each sound role, in the order of CarSoundRole.
constexpr std::array<const char*, 23> RoleEvents = {
    "Play_Boost",         "Stop_Boost",      "Play_Jump",         "Play_Wings_Open",  "Play_Wings_Close",
    "Play_Wings_Denied",  "Play_Sparks",     "Stop_Sparks",       "Play_Crash_Small", "Play_Crash_Big",
    "Play_Tire_Squeal",   "Stop_Tire_Squeal", "Play_Jets_Loop",   "Stop_Jets_Loop",   "Play_Jet_On",
    "Play_Jet_Off",       "Play_Car_Explosion", "Play_Car_Wreck", "Play_Respawn",     "Play_Start_Tunnel",
    "Play_Finish_Tunnel", "Play_Line_Pulse", "Stop_All_Car_Sounds",
};
// Ties the table's length to the last enumerator: AllCarSoundsOff is 22, so 23 entries are needed.
// Only the length is checked, so a new role must also be inserted at the same position in both
// lists.
static_assert(RoleEvents.size() == static_cast<size_t>(CarSoundRole::AllCarSoundsOff) + 1);

// The music's tracks in slot order; the three early tracks have no boost or wings layer.
struct MusicTrack
{
    const char* name;
    // False keeps MusicLayerEvents from building boost and wings names for the track; its alarm
    // names are still built.
    bool hasBoostAndWings;
};
constexpr std::array<MusicTrack, 23> MusicTracks = {{
    {"Green", true},          {"Blue", true},          {"Red", true},           {"Pink", true},
    {"Stunt_1", true},        {"GreenRMX", true},      {"NewPurple", true},     {"CoreFinal", true},
    {"FirstPlayable", false}, {"NeonSkyway", false},   {"BetaRed", false},      {"Core8Bit", true},
    {"CoreHeart", true},      {"BlueWubstep", true},   {"PinkClockwork", true}, {"Credits", true},
    {"PurpleEighties", true}, {"ItsChristmas", true},  {"Gladiator", true},     {"Nature", true},
    {"Tarviception", true},   {"TurboTunnel", true},   {"EnterTheMatrix", true},
}};

// The jump layer's own order, which leads with Red.
constexpr std::array<const char*, 20> JumpTracks = {
    "Red",          "Green",         "Blue",    "Pink",           "Stunt_1",      "GreenRMX",  "NewPurple",
    "CoreFinal",    "Core8Bit",      "CoreHeart", "BlueWubstep",  "PinkClockwork", "Credits", "PurpleEighties",
    "ItsChristmas", "Gladiator",     "Nature",  "Tarviception",   "TurboTunnel",  "EnterTheMatrix",
};

// SetMusicStates puts both groups into the same state.
constexpr const char* MusicStateGroups[2] = {"car_music_state_1", "car_music_state_2"};

} // namespace

void CarLogic::PlaySound(CarSoundRole role)
{
    PlaySoundOn(role, owner);
}

void CarLogic::PlaySoundOn(CarSoundRole role, const Hx::GameObject* target)
{
    // A null target posts on the engine's default object, so the event is not bound to any car.
    // StopAllSounds uses this for its last event.
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(Snd::HashName(RoleEvents[static_cast<size_t>(role)]),
                         target ? Hx::GhostEngine_::SoundObjectOf(target) : Hx::GhostEngine_::DefaultObject);
}

void CarLogic::PostNamedEvent(const std::string& name)
{
    // An empty name means the car has no such event configured, and nothing is posted.
    if (name.empty())
        return;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName(name.c_str(),
                               owner ? Hx::GhostEngine_::SoundObjectOf(owner) : Hx::GhostEngine_::DefaultObject);
}

// Builds the event names of one layer for every track that has it, without checking that the bank
// holds them. Boost switched on gives Set_Volume_Green_Boost_On and so on, 20 names in all; the
// alarm gives 23, since it includes the early tracks.
std::vector<std::string> CarLogic::MusicLayerEvents(MusicLayer layer, bool on)
{
    std::vector<std::string> names;
    // The jump layer has no on and off variants, so the on argument has no effect here: Red gives
    // Set_Volume_Red_Jump.
    if (layer == MusicJump)
    {
        for (const char* track : JumpTracks)
            names.push_back(std::string("Set_Volume_") + track + "_Jump");
        return names;
    }
    const char* layerName = layer == MusicBoost ? "Boost" : layer == MusicWings ? "Wings" : "Alarm";
    for (const MusicTrack& track : MusicTracks)
        if (layer == MusicAlarm || track.hasBoostAndWings)
            names.push_back(std::string("Set_Volume_") + track.name + "_" + layerName + (on ? "_On" : "_Off"));
    return names;
}

// The music bank holds layer events only for the tracks it has: the others are skipped quietly.
void CarLogic::SetMusicLayer(MusicLayer layer, bool on)
{
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    Hx::Manager* manager = sound ? sound->GetManager() : nullptr;
    // The flag is recorded before the manager check, so callers that compare against it do not
    // retry every frame while sound is unavailable. The jump layer is only ever triggered and has
    // no state to remember.
    if (layer != MusicJump)
        musicLayerOn[layer] = on;
    if (!manager)
        return;
    // Events go out for all tracks rather than the one playing, so this code need not know which
    // track that is.
    for (const std::string& name : MusicLayerEvents(layer, on))
        if (manager->GetEngine().GetCatalog().FindEvent(Snd::HashName(name)))
            sound->PostEventByName(name.c_str(), Hx::GhostEngine_::DefaultObject);
}

void CarLogic::SetMusicStates(const char* state)
{
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    Hx::Manager* manager = sound ? sound->GetManager() : nullptr;
    if (!manager)
        return;
    Debug::Verbose("[sound] music states %s", state);
    for (const char* group : MusicStateGroups)
        manager->GetEngine().SetState(Snd::HashName(group), Snd::HashName(state));
}

namespace
{

// The car bank's game parameters: the engine's revs and the boost's pitch.
constexpr const char* EngineParameter = "engine_revs";
constexpr const char* BoostParameter = "boost";

// Seconds each rumble source runs once started here.
constexpr float JumpRumbleTime = 0.6f;
constexpr float WingsRumbleTime = 0.6f;

void SetCarParameter(const char* parameter, float value, const Hx::GameObject* car)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName(parameter), value, Hx::GhostEngine_::SoundObjectOf(car));
}

// A running rumble timer counts down and adds its source to the frame's sums.
void RumbleSource(float& timer, float dt, float left, float right, float& leftSum, float& rightSum)
{
    // The timer is tested before it is reduced, so a source still counts in full on its last
    // frame: with 0.005 s left and a 0.016 s step it adds its strength once more and ends at
    // -0.011. The strengths are levels for the frame and are not scaled by dt.
    if (timer <= 0.0f)
        return;
    timer -= dt;
    leftSum += left;
    rightSum += right;
}

} // namespace

// Silences the car's loops and the pad, which would otherwise outlast the object that controls
// them.
CarLogic::~CarLogic()
{
    StopAllSounds();
}

// Returns the bookkeeping to a silent car without posting any event. The flags start as already
// stopped, so the first update does not send a stop for a sound that never began.
void CarLogic::ResetSoundState()
{
    revs = 0.0f;
    airborneSpin = 0.0f;
    smallCrashStrength = smallCrashTimer = bigCrashStrength = bigCrashTimer = 0.0f;
    explosionRumbleTimer = jumpRumbleTimer = wingsRumbleTimer = 0.0f;
    rumbleLeftSum = rumbleRightSum = 0.0f;
    hornSilent = true;
    wingsClosedSounded = true;
    boostOffSounded = true;
    sparksSounding = false;
    squealSounding = false;
    musicLayerOn[MusicAlarm] = false;
}

// The revs climb while the driver asks for power and settle otherwise; in the air a spinning
// engine races up to five times higher the longer the throttle stays open.
void CarLogic::UpdateEngineSound(float dt)
{
    // Equals 0.05 for a frame of 1/60 s. With power asked for, the revs gain 1.4 steps and lose
    // one, a net 1.2 per second; without it they fall by 3 per second. A full climb to 16.67 thus
    // takes about 14 s and the fall under 6 s.
    const float step = dt * 60.0f * 0.05f;
    const float rise = 1.4f * step;
    // The demand is only compared with a small threshold, so a light touch raises the revs as fast
    // as full throttle. The brake counts as well, since it also drives the engine in reverse.
    const float demand =
        std::min(1.0f, std::fabs(Hx::Input_::GetAnalog("CarMove")) + std::fabs(Hx::Input_::GetAnalog("CarGas")) +
                           (Hx::Input_::GetDigital("CarGas") ? 1.0f : 0.0f) +
                           (Hx::Input_::GetDigital("CarBrake") ? 1.0f : 0.0f));
    if (demand > 0.0001f)
        revs += rise;
    revs = std::clamp(revs - step, 0.0f, 16.666666f);

    // One wheel on the ground is enough to end the free spin. Without a controller the car counts
    // as airborne.
    bool touching = false;
    const Vo::ControllerCar* controller = GetController();
    for (int i = 0; controller && i < std::min(4, controller->GetWheelCount()); ++i)
        touching = touching || controller->GetWheel(i).contact;
    float spinFactor = 1.0f;
    if (touching)
        airborneSpin = 0.0f;
    else
    {
        // The spin gains one per second under power and loses 0.35 per second without it, so the
        // factor reaches its cap of 5 after 4 s of open throttle in the air.
        airborneSpin = demand > 0.0001f ? airborneSpin + dt : std::max(0.0f, airborneSpin - 0.35f * dt);
        spinFactor = std::min(airborneSpin + 1.0f, 5.0f);
    }

    const Vo::BodyRigid* body = GetBody();
    // Speed along the car's forward axis, without sign, so reversing sounds like driving forward
    // and sideways sliding adds nothing.
    const float forwardSpeed =
        body ? std::fabs(body->GetLinearVelocity().Dot(body->GetOrientation().GetColumn(1))) : 0.0f;
    // Scales the mix to at most 1. Revs of 10 and a speed of 20 on the ground give (6 + 8) * 0.02
    // = 0.28. The lower clamp alone would give 0.0025, so the next line lifts the idle value to
    // 0.01.
    engineValue = std::clamp((revs * 0.6f + forwardSpeed * 0.4f) * spinFactor, 0.125f, 50.0f) * 0.02f;
    engineValue = std::max(engineValue, 0.01f);
    SetCarParameter(EngineParameter, engineValue, owner);
}

void CarLogic::UpdateHorn()
{
    if (Hx::Input_::GetDigital("CarHorn") && !inputLocked && InPlay())
    {
        // The flag makes a held button post the start event once. Locking the input or leaving
        // play while the button is held takes the other branch and stops the horn.
        if (hornSilent)
        {
            PostNamedEvent(playHornSoundEventName);
            hornSilent = false;
        }
    }
    else if (!hornSilent)
    {
        PostNamedEvent(stopHornSoundEventName);
        hornSilent = true;
    }
}

// Near the heat limit the music's alarm plays while the car still boosts or glides, and the
// pad throbs; the threshold sits at 0.8 of a second's boost heat.
void CarLogic::UpdateHeatAlarm()
{
    // The checks for a positive rate and heatMax below guard the two divisions; when either is
    // zero the alarm is simply off.
    const float rate = boostForce * (1.0f / 30.0f) * heatMultiplier;
    const float threshold = rate > 0.0f ? 0.8f / rate : 0.0f;
    if (rate > 0.0f && heatMax > 0.0f && heat / heatMax > threshold)
    {
        const double time = Hx::Core::GetInstance() ? Hx::Core::GetInstance()->GetTime() : 0.0;
        // Squaring the sine gives a throb between 0 and 4 that peaks about every 1.26 s, twice per
        // period of the sine.
        const float wave = 2.0f * static_cast<float>(std::sin(2.5 * time));
        const float w = wave * wave;
        // This branch returns early so that the alarm is not switched off below. A hot car that
        // neither boosts nor glides gets a weaker throb on the right motor only, and loses the
        // alarm.
        if (Hx::Input_::GetDigital("CarBoost") || wings)
        {
            if (!musicLayerOn[MusicAlarm])
                SetMusicLayer(MusicAlarm, true);
            rumbleLeftSum += heat * heat / 7.0f * w;
            rumbleRightSum += heat * heat / 7.0f * w;
            return;
        }
        rumbleRightSum += heat * heat * 0.1f * w;
    }
    if (musicLayerOn[MusicAlarm])
        SetMusicLayer(MusicAlarm, false);
}

void CarLogic::UpdateTireSqueal()
{
    // A wheel slips when it touches the ground with less grip than tireSlipAmount. Wheels in the
    // air do not count, so taking off ends the squeal.
    bool slipping = false;
    const Vo::ControllerCar* controller = GetController();
    for (int i = 0; controller && i < std::min(4, controller->GetWheelCount()) && !slipping; ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
        slipping = wheel.contact && wheel.gripScale < tireSlipAmount;
    }
    if (slipping && !squealSounding)
    {
        PlaySound(CarSoundRole::TireSquealStart);
        squealSounding = true;
    }
    else if (!slipping && squealSounding)
    {
        PlaySound(CarSoundRole::TireSquealStop);
        squealSounding = false;
    }
}

// Coarse (left, low frequency) and fine (right, high frequency) motors of the first pad, mixed
// from the running sources and what the frame's steps added.
void CarLogic::UpdateRumble(float dt)
{
    // Strengths are in percent of full motor power. A small crash of strength 40 adds 40 to the
    // left and 30 to the right.
    RumbleSource(smallCrashTimer, dt, smallCrashStrength, 0.75f * smallCrashStrength, rumbleLeftSum,
                 rumbleRightSum);
    RumbleSource(bigCrashTimer, dt, bigCrashStrength, 0.75f * bigCrashStrength, rumbleLeftSum, rumbleRightSum);
    RumbleSource(explosionRumbleTimer, dt, 100.0f, 100.0f, rumbleLeftSum, rumbleRightSum);
    RumbleSource(jumpRumbleTimer, dt, 0.0f, 20.0f, rumbleLeftSum, rumbleRightSum);
    RumbleSource(wingsRumbleTimer, dt, 0.0f, 10.0f, rumbleLeftSum, rumbleRightSum);
    if (Hx::Input_::GetRumbleEnabled())
    {
        // Overlapping sources can sum past 100, so the result is clamped: an explosion alone
        // already saturates both motors.
        Hx::Input_::SetXPadRumbleCoarse(std::clamp(rumbleLeftSum * 0.01f, 0.0f, 1.0f));
        Hx::Input_::SetXPadRumbleFine(std::clamp(rumbleRightSum * 0.01f, 0.0f, 1.0f));
    }
    // Cleared even when rumble is disabled, or the contributions would pile up and burst out once
    // it is enabled.
    rumbleLeftSum = 0.0f;
    rumbleRightSum = 0.0f;
}

void CarLogic::BoostFeedback()
{
    if (boosting)
    {
        // Sound, pitch and music change only on the first call of a boost; the rumble below is
        // added on every call while it lasts.
        if (boostOffSounded)
        {
            PlaySound(CarSoundRole::BoostStart);
            SetCarParameter(BoostParameter, 0.75f, owner);
            SetMusicLayer(MusicBoost, true);
            boostOffSounded = false;
        }
        // A random level between 25 and 35 makes the boost feel rough instead of a steady hum.
        rumbleRightSum += 25.0f + static_cast<float>(Hx::Rand()) / (Hx::RandMax + 1.0f) * 10.0f;
    }
    else if (!boostOffSounded)
    {
        PlaySound(CarSoundRole::BoostStop);
        SetCarParameter(BoostParameter, 1.0f, owner);
        SetMusicLayer(MusicBoost, false);
        boostOffSounded = true;
    }
}

void CarLogic::JumpFeedback()
{
    PlaySound(CarSoundRole::Jump);
    SetMusicLayer(MusicJump, true);
    // Restarts the full time on each jump, so quick jumps do not add up.
    jumpRumbleTimer = JumpRumbleTime;
}

void CarLogic::WingsFeedback()
{
    // The two are equal exactly when the wings have changed since the last sound: open wings with
    // the closed sound played last, or the reverse. Setting the flag to the opposite of wings
    // makes later calls do nothing until the next change.
    if (wings == wingsClosedSounded)
    {
        PlaySound(wings ? CarSoundRole::WingsOpen : CarSoundRole::WingsClosed);
        SetMusicLayer(MusicWings, wings);
        wingsRumbleTimer = WingsRumbleTime;
        wingsClosedSounded = !wings;
    }
}

void CarLogic::StopAllSounds()
{
    PostNamedEvent(stopEngineSoundEventName);
    // The motors hold their last level until told otherwise, so they are zeroed directly here
    // instead of waiting for another UpdateRumble.
    if (Hx::Input_::GetRumbleEnabled())
    {
        Hx::Input_::SetXPadRumbleCoarse(0.0f);
        Hx::Input_::SetXPadRumbleFine(0.0f);
    }
    rumbleLeftSum = rumbleRightSum = 0.0f;
    // With the timers at zero, a later UpdateRumble cannot revive an old crash or jump.
    smallCrashTimer = bigCrashTimer = explosionRumbleTimer = jumpRumbleTimer = wingsRumbleTimer = 0.0f;
    SetMusicLayer(MusicBoost, false);
    SetMusicLayer(MusicWings, false);
    SetMusicLayer(MusicAlarm, false);
    // Posted without a car, as a last sweep after the engine's own stop event.
    PlaySoundOn(CarSoundRole::AllCarSoundsOff, nullptr);
}
