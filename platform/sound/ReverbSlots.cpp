/*
 * Turns a bank reverb into an EFX effect loaded in its own auxiliary slot, which callers find by
 * name hash. Without EFX the table stays empty, so GetSlot answers with the null slot.
 */
#include "platform/sound/ReverbSlots.h"

namespace Snd
{

void ReverbSlots::Create(const Bank::Reverb& reverb, const Efx& efx)
{
    // The first reverb created under a name keeps its slot; a later one of that name is ignored
    // until Clear.
    if (!efx.available || slots.count(reverb.nameId))
        return;
    Slot slot;
    efx.GenEffects(1, &slot.effect);
    efx.Effecti(slot.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    efx.Effectf(slot.effect, AL_REVERB_DENSITY, reverb.density);
    efx.Effectf(slot.effect, AL_REVERB_DIFFUSION, reverb.diffusion);
    efx.Effectf(slot.effect, AL_REVERB_GAIN, reverb.gain);
    efx.Effectf(slot.effect, AL_REVERB_GAINHF, reverb.gainHF);
    efx.Effectf(slot.effect, AL_REVERB_DECAY_TIME, reverb.decayTime);
    efx.Effectf(slot.effect, AL_REVERB_DECAY_HFRATIO, reverb.decayHFRatio);
    efx.Effectf(slot.effect, AL_REVERB_REFLECTIONS_GAIN, reverb.reflectionsGain);
    efx.Effectf(slot.effect, AL_REVERB_REFLECTIONS_DELAY, reverb.reflectionsDelay);
    efx.Effectf(slot.effect, AL_REVERB_LATE_REVERB_GAIN, reverb.lateReverbGain);
    efx.Effectf(slot.effect, AL_REVERB_LATE_REVERB_DELAY, reverb.lateReverbDelay);
    efx.GenAuxiliaryEffectSlots(1, &slot.slot);
    // The slot takes a copy of the effect, so the parameters must be set before this call.
    efx.AuxiliaryEffectSloti(slot.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(slot.effect));
    slots[reverb.nameId] = slot;
}

void ReverbSlots::Clear(const Efx& efx)
{
    if (efx.available)
        for (auto& [reverb, slot] : slots)
        {
            // OpenAL refuses to delete a slot that a source still feeds.
            efx.DeleteAuxiliaryEffectSlots(1, &slot.slot);
            efx.DeleteEffects(1, &slot.effect);
        }
    slots.clear();
}

unsigned ReverbSlots::GetSlot(uint32_t reverb) const
{
    const auto found = slots.find(reverb);
    return found == slots.end() ? AL_EFFECTSLOT_NULL : found->second.slot;
}

} // namespace Snd
