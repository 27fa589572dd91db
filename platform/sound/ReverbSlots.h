#pragma once
#include "platform/sound/Bank.h"
#include "platform/sound/Efx.h"

#include <unordered_map>

namespace Snd
{

// One EFX reverb in an auxiliary slot per reverb of the loaded banks, by name hash.
class ReverbSlots
{
public:
    // Nothing without EFX.
    void Create(const Bank::Reverb& reverb, const Efx& efx);
    // The caller has detached every source's send first.
    void Clear(const Efx& efx);
    // AL_EFFECTSLOT_NULL (0) when there is no such reverb.
    unsigned GetSlot(uint32_t reverb) const;

private:
    struct Slot
    {
        ALuint effect = 0;
        ALuint slot = 0;
    };

    std::unordered_map<uint32_t, Slot> slots;
};

} // namespace Snd
