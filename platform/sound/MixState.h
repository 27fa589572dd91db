#pragma once
#include "platform/sound/Catalog.h"
#include "platform/sound/SoundTypes.h"

#include <unordered_map>

namespace Snd
{

// Game parameter values, the current state of each state group with its transition, and
// what they make of each bus and voice: gain, pitch, high-frequency gain and reverb send.
class MixState
{
public:
    struct Levels
    {
        float gain = 1.0f;
        float pitch = 1.0f;
        float lowPass = 1.0f;
        float reverbSend = 0.0f;
        uint32_t reverb = 0; // the reverb the send feeds, by name hash

        bool operator==(const Levels&) const = default;
    };

    // On one object, or on every object with AllGameObjects; an object's own value wins.
    // True when the value changed.
    bool SetParameter(ParameterId parameter, float value, GameObjectId object);
    void ForgetObject(GameObjectId object);
    float GetParameter(const Bank::GameParameter& parameter, GameObjectId object) const;

    // Moves the group's buses from where they are now to the state's levels over the group's
    // transition time. Returns false when the group or the state is not in a loaded bank (the
    // choice is kept all the same, for a bank loaded later).
    bool SetState(const Catalog& catalog, StateGroupId group, StateId state, double now);

    // Once per render: every bus's levels, its parents' included.
    void UpdateBuses(const Catalog& catalog, double now);
    // A voice's levels: its bus's, and the curves on its sound and on what was played.
    Levels VoiceLevels(const Catalog& catalog, const Bank::Sound& sound, uint32_t origin,
                       GameObjectId object) const;
    // Levels of a bus as of the last UpdateBuses; a bus not loaded leaves everything as is.
    Levels BusLevels(uint32_t bus) const;
    // Rises whenever VoiceLevels may give something new for any object: a value set on every
    // object changed, an object's values went, or UpdateBuses found other bus levels or other
    // banks. Levels taken at one revision hold until it rises or, for the values of one
    // object, until that object's revision does.
    uint64_t GetRevision() const { return revision; }

private:
    struct GroupState
    {
        StateId state = 0;
        double since = 0.0;
        // Each bus's level at the moment of the switch, where the transition starts from.
        std::unordered_map<uint32_t, float> from;
    };

    static void Apply(Levels& levels, const Bank::Curve& curve, float value);
    // The group's factor on a bus now.
    float StateLevel(const Bank::StateGroup& group, uint32_t bus, double now) const;
    Levels OwnBusLevels(const Catalog& catalog, const Bank::Bus& bus, double now) const;
    // Sets `moved` when the bus's levels differ from those of the last pass.
    Levels ChainLevels(const Catalog& catalog, uint32_t bus, double now, int depth, bool& moved);

    struct BusEntry
    {
        Levels levels;
        // The UpdateBuses pass that worked them out.
        uint64_t pass = 0;
    };

    std::unordered_map<ParameterId, float> globalValues;
    std::unordered_map<GameObjectId, std::unordered_map<ParameterId, float>> objectValues;
    std::unordered_map<StateGroupId, GroupState> groups;
    // Kept from pass to pass, so that a frame that changes nothing allocates nothing; emptied
    // when the banks change.
    std::unordered_map<uint32_t, BusEntry> busLevels;
    uint64_t busPass = 0;
    uint64_t revision = 1;
    uint64_t catalogRevision = 0;
};

} // namespace Snd
