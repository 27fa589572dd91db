#include "platform/sound/Efx.h"

#include <AL/alc.h>

namespace Snd
{

namespace
{

template <typename Function> bool Find(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(alGetProcAddress(name));
    return function != nullptr;
}

} // namespace

bool Efx::Load()
{
    ALCcontext* context = alcGetCurrentContext();
    available = context && alcIsExtensionPresent(alcGetContextsDevice(context), "ALC_EXT_EFX") &&
                Find(GenEffects, "alGenEffects") && Find(DeleteEffects, "alDeleteEffects") &&
                Find(Effecti, "alEffecti") && Find(Effectf, "alEffectf") &&
                Find(GenFilters, "alGenFilters") && Find(DeleteFilters, "alDeleteFilters") &&
                Find(Filteri, "alFilteri") && Find(Filterf, "alFilterf") &&
                Find(GenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots") &&
                Find(DeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots") &&
                Find(AuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    return available;
}

} // namespace Snd
