#include "platform/sound/MixState.h"

#include <algorithm>

namespace Snd
{

namespace
{

// Deeper chains than this are taken for a loop of parents and cut.
constexpr int DeepestBusChain = 16;

float LevelIn(const Bank::StateGroup& group, StateId state, uint32_t bus)
{
    for (const Bank::State& candidate : group.states)
        if (candidate.id == state || candidate.nameId == state)
        {
            for (const Bank::BusLevel& level : candidate.levels)
                if (level.bus == bus)
                    return level.volume;
            return 1.0f;
        }
    return 1.0f;
}

} // namespace

bool MixState::SetParameter(ParameterId parameter, float value, GameObjectId object)
{
    const bool global = object == AllGameObjects;
    auto& values = global ? globalValues : objectValues[object];
    const auto [slot, added] = values.try_emplace(parameter, value);
    if (!added && slot->second == value)
        return false;
    slot->second = value;
    if (global)
        ++revision;
    return true;
}

void MixState::ForgetObject(GameObjectId object)
{
    if (objectValues.erase(object))
        ++revision;
}

float MixState::GetParameter(const Bank::GameParameter& parameter, GameObjectId object) const
{
    if (object != AllGameObjects)
        if (const auto values = objectValues.find(object); values != objectValues.end())
            for (const uint32_t id : {parameter.id, parameter.nameId})
                if (const auto value = values->second.find(id); value != values->second.end())
                    return value->second;
    for (const uint32_t id : {parameter.id, parameter.nameId})
        if (const auto value = globalValues.find(id); value != globalValues.end())
            return value->second;
    return parameter.defaultValue;
}

bool MixState::SetState(const Catalog& catalog, StateGroupId groupId, StateId state, double now)
{
    const Bank::StateGroup* group = catalog.FindStateGroup(groupId);
    if (!group)
    {
        groups[groupId].state = state;
        return false;
    }
    GroupState& current = groups[group->id];
    const bool known = std::any_of(group->states.begin(), group->states.end(),
                                   [&](const Bank::State& candidate)
                                   { return candidate.id == state || candidate.nameId == state; });
    if (current.state == state && current.since > 0.0)
        return known;
    std::unordered_map<uint32_t, float> from;
    for (const Bank::Bus* bus : catalog.GetBuses())
        from[bus->id] = StateLevel(*group, bus->id, now);
    current.from = std::move(from);
    current.state = state;
    // A switch at time 0 still counts as made.
    current.since = std::max(now, 1e-9);
    return known;
}

float MixState::StateLevel(const Bank::StateGroup& group, uint32_t bus, double now) const
{
    const auto found = groups.find(group.id);
    if (found == groups.end())
        return LevelIn(group, group.defaultState, bus);
    const GroupState& current = found->second;
    const float target = LevelIn(group, current.state, bus);
    const auto from = current.from.find(bus);
    if (from == current.from.end() || group.transition <= 0.0f)
        return target;
    const float progress = static_cast<float>(std::clamp((now - current.since) / group.transition, 0.0, 1.0));
    return from->second + (target - from->second) * progress;
}

void MixState::Apply(Levels& levels, const Bank::Curve& curve, float value)
{
    const float y = curve.Evaluate(value);
    switch (curve.target)
    {
    case CurveTarget::Volume:
        levels.gain *= y;
        break;
    case CurveTarget::Pitch:
        levels.pitch *= y;
        break;
    case CurveTarget::LowPass:
        levels.lowPass = std::min(levels.lowPass, y);
        break;
    case CurveTarget::ReverbSend:
        if (y > levels.reverbSend)
        {
            levels.reverbSend = y;
            levels.reverb = curve.reverb;
        }
        break;
    }
}

MixState::Levels MixState::OwnBusLevels(const Catalog& catalog, const Bank::Bus& bus, double now) const
{
    Levels levels;
    levels.gain = bus.volume;
    for (const Bank::StateGroup* group : catalog.GetStateGroups())
        levels.gain *= StateLevel(*group, bus.id, now);
    if (const auto* curves = catalog.BusCurves(bus.id))
        for (const Catalog::CurveRef& ref : *curves)
            Apply(levels, *ref.curve, GetParameter(*ref.parameter, AllGameObjects));
    return levels;
}

MixState::Levels MixState::ChainLevels(const Catalog& catalog, uint32_t busId, double now, int depth,
                                       bool& moved)
{
    if (const auto done = busLevels.find(busId); done != busLevels.end() && done->second.pass == busPass)
        return done->second.levels;
    const Bank::Bus* bus = catalog.FindBus(busId);
    if (!bus || depth > DeepestBusChain)
        return Levels();
    Levels levels = OwnBusLevels(catalog, *bus, now);
    if (bus->parent)
    {
        const Levels parent = ChainLevels(catalog, bus->parent, now, depth + 1, moved);
        levels.gain *= parent.gain;
        levels.pitch *= parent.pitch;
        levels.lowPass = std::min(levels.lowPass, parent.lowPass);
        if (parent.reverbSend > levels.reverbSend)
        {
            levels.reverbSend = parent.reverbSend;
            levels.reverb = parent.reverb;
        }
    }
    BusEntry& entry = busLevels[busId];
    if (entry.pass == 0 || !(entry.levels == levels))
        moved = true;
    entry.levels = levels;
    entry.pass = busPass;
    return levels;
}

void MixState::UpdateBuses(const Catalog& catalog, double now)
{
    bool moved = catalog.GetRevision() != catalogRevision;
    if (moved)
    {
        busLevels.clear();
        catalogRevision = catalog.GetRevision();
    }
    ++busPass;
    for (const Bank::Bus* bus : catalog.GetBuses())
        ChainLevels(catalog, bus->id, now, 0, moved);
    if (moved)
        ++revision;
}

MixState::Levels MixState::BusLevels(uint32_t bus) const
{
    const auto found = busLevels.find(bus);
    return found == busLevels.end() ? Levels() : found->second.levels;
}

MixState::Levels MixState::VoiceLevels(const Catalog& catalog, const Bank::Sound& sound, uint32_t origin,
                                       GameObjectId object) const
{
    Levels levels = BusLevels(sound.bus);
    if (const auto* curves = catalog.SoundCurves(sound.nameId))
        for (const Catalog::CurveRef& ref : *curves)
            Apply(levels, *ref.curve, GetParameter(*ref.parameter, object));
    if (origin != sound.nameId)
        if (const auto* curves = catalog.SoundCurves(origin))
            for (const Catalog::CurveRef& ref : *curves)
                Apply(levels, *ref.curve, GetParameter(*ref.parameter, object));
    return levels;
}

} // namespace Snd
