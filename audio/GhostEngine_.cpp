#include "audio/GhostEngine_.h"

#include "hexmoor/core/Singleton.h"

namespace Hx
{

GhostEngine_* GhostEngine_::GetInstance()
{
    return Singleton<GhostEngine_>::GetInstance();
}

void GhostEngine_::VUpdate(float dt)
{
    if (audioLogic)
        audioLogic->Update(dt);
}

} // namespace Hx
