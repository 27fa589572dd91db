#include "vehicle/CarLogic.h"

#include "audio/GhostEngine_.h"
#include "platform/sound/NameHash.h"

#include <array>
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
static_assert(RoleEvents.size() == static_cast<size_t>(CarSoundRole::AllCarSoundsOff) + 1);

// The music's tracks in slot order; the three early tracks have no boost or wings layer.
struct MusicTrack
{
    const char* name;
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

constexpr const char* MusicStateGroups[2] = {"car_music_state_1", "car_music_state_2"};

} // namespace

void CarLogic::PlaySound(CarSoundRole role)
{
    PlaySoundOn(role, owner);
}

void CarLogic::PlaySoundOn(CarSoundRole role, const Hx::GameObject* target)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(Snd::HashName(RoleEvents[static_cast<size_t>(role)]),
                         target ? Hx::GhostEngine_::SoundObjectOf(target) : Hx::GhostEngine_::DefaultObject);
}

void CarLogic::PostNamedEvent(const std::string& name)
{
    if (name.empty())
        return;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName(name.c_str(),
                               owner ? Hx::GhostEngine_::SoundObjectOf(owner) : Hx::GhostEngine_::DefaultObject);
}

void CarLogic::SetMusicLayer(MusicLayer layer, bool on)
{
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    if (!sound)
        return;
    if (layer == MusicJump)
    {
        for (const char* track : JumpTracks)
            sound->PostEventByName((std::string("Set_Volume_") + track + "_Jump").c_str(),
                                   Hx::GhostEngine_::DefaultObject);
        return;
    }
    const char* layerName = layer == MusicBoost ? "Boost" : layer == MusicWings ? "Wings" : "Alarm";
    for (const MusicTrack& track : MusicTracks)
    {
        if (layer != MusicAlarm && !track.hasBoostAndWings)
            continue;
        const std::string event =
            std::string("Set_Volume_") + track.name + "_" + layerName + (on ? "_On" : "_Off");
        sound->PostEventByName(event.c_str(), Hx::GhostEngine_::DefaultObject);
    }
    musicLayerOn[layer] = on;
}

void CarLogic::SetMusicStates(bool wrecked)
{
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    Hx::Manager* manager = sound ? sound->GetManager() : nullptr;
    if (!manager)
        return;
    for (const char* group : MusicStateGroups)
        manager->GetEngine().SetState(Snd::HashName(group), Snd::HashName(wrecked ? "wrecked" : "driving"));
}
