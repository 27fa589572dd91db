#pragma once
#include "platform/sound/Bank.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Snd
{

// The loaded banks and every object in them, found by the id the game uses or by the hash
// of its name. An object whose id another loaded bank already holds is reported and left
// out: the bank loaded first keeps it.
class Catalog
{
public:
    struct LoadedBank
    {
        uint32_t id = 0;
        std::string name;
        Bank bank;
        // Per sound of the bank, in order: its decoded samples; 0 in an on-demand bank until
        // the sound first plays.
        std::vector<unsigned> buffers;
        // Per sound: its file failed to open or decode, so it stays silent.
        std::vector<bool> silent;
    };

    // A game parameter's curve, and the parameter whose value drives it.
    struct CurveRef
    {
        const Bank::GameParameter* parameter = nullptr;
        const Bank::Curve* curve = nullptr;
    };

    using Report = std::function<void(const std::string&)>;

    // Takes the bank in; the caller has sized its buffers and silent lists.
    void Add(std::unique_ptr<LoadedBank> loaded, const Report& report);
    // The bank taken out, or null when no bank of that name is loaded.
    std::unique_ptr<LoadedBank> Remove(const std::string& name);
    const LoadedBank* FindBank(const std::string& name) const;
    const std::vector<std::unique_ptr<LoadedBank>>& GetBanks() const { return banks; }

    const Bank::Event* FindEvent(uint32_t id) const { return Find(events, id); }
    const Bank::Bus* FindBus(uint32_t id) const { return Find(buses, id); }
    const Bank::GameParameter* FindParameter(uint32_t id) const { return Find(parameters, id); }
    const Bank::StateGroup* FindStateGroup(uint32_t id) const { return Find(stateGroups, id); }
    const Bank::Reverb* FindReverb(uint32_t id) const { return Find(reverbs, id); }
    const Bank::Sound* FindSound(uint32_t id) const { return Find(sounds, id); }
    const Bank::Container* FindContainer(uint32_t id) const { return Find(containers, id); }
    const Bank::MusicTrack* FindTrack(uint32_t id) const { return Find(tracks, id); }
    // The bank that holds a sound, and the sound's place in it; null when no loaded bank does.
    LoadedBank* FindOwner(const Bank::Sound* sound, size_t& index);

    // Each bus and state group once, in load order.
    const std::vector<const Bank::Bus*>& GetBuses() const { return busList; }
    const std::vector<const Bank::StateGroup*>& GetStateGroups() const { return stateGroupList; }

    // The curves acting on a bus or on a sound or container, by its name hash.
    const std::vector<CurveRef>* BusCurves(uint32_t bus) const { return FindList(busCurves, bus); }
    const std::vector<CurveRef>* SoundCurves(uint32_t sound) const { return FindList(soundCurves, sound); }

    // Rises with every bank added or removed.
    uint64_t GetRevision() const { return revision; }

private:
    template <typename T> using Table = std::unordered_map<uint32_t, const T*>;

    template <typename T> static const T* Find(const Table<T>& table, uint32_t id)
    {
        const auto found = table.find(id);
        return found == table.end() ? nullptr : found->second;
    }
    static const std::vector<CurveRef>*
    FindList(const std::unordered_map<uint32_t, std::vector<CurveRef>>& lists, uint32_t id)
    {
        const auto found = lists.find(id);
        return found == lists.end() ? nullptr : &found->second;
    }

    // The tables anew from the banks in load order; the objects of `added` that lose to an
    // earlier bank are reported.
    void Rebuild(const LoadedBank* added, const Report* report);

    std::vector<std::unique_ptr<LoadedBank>> banks;
    Table<Bank::Event> events;
    Table<Bank::Bus> buses;
    Table<Bank::GameParameter> parameters;
    Table<Bank::StateGroup> stateGroups;
    Table<Bank::Reverb> reverbs;
    Table<Bank::Sound> sounds;
    Table<Bank::Container> containers;
    Table<Bank::MusicTrack> tracks;
    std::vector<const Bank::Bus*> busList;
    std::vector<const Bank::StateGroup*> stateGroupList;
    std::unordered_map<const Bank::Sound*, std::pair<LoadedBank*, size_t>> soundOwners;
    std::unordered_map<uint32_t, std::vector<CurveRef>> busCurves;
    std::unordered_map<uint32_t, std::vector<CurveRef>> soundCurves;
    uint64_t revision = 0;
};

} // namespace Snd
