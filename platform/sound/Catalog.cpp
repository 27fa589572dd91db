#include "platform/sound/Catalog.h"

namespace Snd
{

namespace
{

// Enters the object under its id and, when that differs, under its name's hash.
template <typename T>
bool Enter(std::unordered_map<uint32_t, const T*>& table, const T& object, const char* kind,
           const std::string& bankName, bool reported, const Catalog::Report* report)
{
    const bool idFree = !table.count(object.id);
    const bool nameFree = !table.count(object.nameId);
    if (!idFree || !nameFree)
    {
        if (reported && report)
            (*report)(std::string(kind) + " \"" + object.name + "\" of bank " + bankName +
                      " is already loaded from another bank; that one stays");
        return false;
    }
    table[object.id] = &object;
    table[object.nameId] = &object;
    return true;
}

} // namespace

void Catalog::Add(std::unique_ptr<LoadedBank> loaded, const Report& report)
{
    banks.push_back(std::move(loaded));
    Rebuild(banks.back().get(), &report);
}

std::unique_ptr<Catalog::LoadedBank> Catalog::Remove(const std::string& name)
{
    for (auto bank = banks.begin(); bank != banks.end(); ++bank)
        if ((*bank)->name == name)
        {
            std::unique_ptr<LoadedBank> removed = std::move(*bank);
            banks.erase(bank);
            Rebuild(nullptr, nullptr);
            return removed;
        }
    return nullptr;
}

const Catalog::LoadedBank* Catalog::FindBank(const std::string& name) const
{
    for (const auto& bank : banks)
        if (bank->name == name)
            return bank.get();
    return nullptr;
}

Catalog::LoadedBank* Catalog::FindOwner(const Bank::Sound* sound, size_t& index)
{
    const auto found = soundOwners.find(sound);
    if (found == soundOwners.end())
        return nullptr;
    index = found->second.second;
    return found->second.first;
}

void Catalog::Rebuild(const LoadedBank* added, const Report* report)
{
    ++revision;
    events.clear();
    buses.clear();
    parameters.clear();
    stateGroups.clear();
    reverbs.clear();
    sounds.clear();
    containers.clear();
    tracks.clear();
    busList.clear();
    stateGroupList.clear();
    soundOwners.clear();
    busCurves.clear();
    soundCurves.clear();
    for (const auto& loaded : banks)
    {
        const Bank& bank = loaded->bank;
        const bool reported = loaded.get() == added;
        for (const Bank::Event& event : bank.events)
            Enter(events, event, "event", loaded->name, reported, report);
        for (const Bank::Bus& bus : bank.buses)
            if (Enter(buses, bus, "bus", loaded->name, reported, report))
                busList.push_back(&bus);
        for (const Bank::GameParameter& parameter : bank.parameters)
            Enter(parameters, parameter, "game parameter", loaded->name, reported, report);
        for (const Bank::StateGroup& group : bank.stateGroups)
            if (Enter(stateGroups, group, "state group", loaded->name, reported, report))
                stateGroupList.push_back(&group);
        for (const Bank::Reverb& reverb : bank.reverbs)
            Enter(reverbs, reverb, "reverb", loaded->name, reported, report);
        for (size_t i = 0; i < bank.sounds.size(); ++i)
        {
            Enter(sounds, bank.sounds[i], "sound", loaded->name, reported, report);
            if (i < loaded->buffers.size() && i < loaded->silent.size())
                soundOwners[&bank.sounds[i]] = {loaded.get(), i};
        }
        for (const Bank::Container& container : bank.containers)
            Enter(containers, container, "container", loaded->name, reported, report);
        for (const Bank::MusicTrack& track : bank.tracks)
            Enter(tracks, track, "music track", loaded->name, reported, report);
    }
    // Curves only of the parameters that made it into the table.
    for (const auto& [id, parameter] : parameters)
    {
        if (id != parameter->id)
            continue;
        for (const Bank::Curve& curve : parameter->curves)
        {
            if (curve.bus)
                busCurves[curve.bus].push_back(CurveRef{parameter, &curve});
            else
                soundCurves[curve.sound].push_back(CurveRef{parameter, &curve});
        }
    }
}

} // namespace Snd
