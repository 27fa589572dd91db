// Bytes into the sound-bank reader (a bank file is outside input), then what must hold for any
// bank it accepts: every object has a name and its ids, curves have sorted points, sounds a
// file and a fall-off range, containers and tracks something to play, and a refusal says
// where and leaves nothing behind.
#include "platform/sound/BankReader.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckNamed(const Snd::Bank::Named& named)
{
    Require(!named.name.empty());
    Require(named.nameId == Snd::HashName(named.name));
    Require(named.id != 0);
}

void CheckAccepted(const Snd::Bank& bank)
{
    for (const auto& bus : bank.buses)
        CheckNamed(bus);
    for (const auto& parameter : bank.parameters)
    {
        CheckNamed(parameter);
        for (const auto& curve : parameter.curves)
        {
            Require(!curve.points.empty());
            Require((curve.bus != 0) != (curve.sound != 0));
            Require(std::is_sorted(curve.points.begin(), curve.points.end(),
                                   [](const auto& a, const auto& b) { return a.x < b.x; }));
        }
    }
    for (const auto& group : bank.stateGroups)
    {
        CheckNamed(group);
        Require(std::any_of(group.states.begin(), group.states.end(),
                            [&](const auto& state) { return state.nameId == group.defaultState; }));
    }
    for (const auto& sound : bank.sounds)
    {
        CheckNamed(sound);
        Require(!sound.file.empty());
        Require(sound.maxDistance > sound.minDistance);
    }
    for (const auto& container : bank.containers)
    {
        CheckNamed(container);
        Require(!container.sounds.empty());
    }
    for (const auto& event : bank.events)
        CheckNamed(event);
    for (const auto& track : bank.tracks)
    {
        CheckNamed(track);
        Require(!track.stems.empty());
        Require(track.tempo > 0.0f && track.beatsPerBar >= 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Snd::Bank bank;
    std::string error;
    if (Snd::BankReader::Read(reinterpret_cast<const char*>(data), size, "fuzz.bnk", bank, error))
    {
        Require(error.empty());
        CheckAccepted(bank);
    }
    else
    {
        Require(error.rfind("fuzz.bnk(", 0) == 0);
        Require(bank.buses.empty() && bank.sounds.empty() && bank.events.empty() && bank.tracks.empty());
    }
    return 0;
}
