/*
 * Compares the current mode with the one kept from the previous update, so that components hear of
 * developer pause before the update that starts it and of its end after the update that follows
 * it.
 */
#include "hexmoor/objects/ComponentManager_.h"

#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{

void ComponentManager_::VInitialize()
{
    // Starting out in developer pause therefore counts as no change.
    lastMode = GameStateManager_::GetCurrentMode();
}

void ComponentManager_::VUpdate(float dt)
{
    const int mode = GameStateManager_::GetCurrentMode();
    if (mode == ActivationDevPause && lastMode != ActivationDevPause)
        list.ForEach([](Component* c) { static_cast<IUpdateComponent*>(c)->VOnDevPauseBegin(); });
    list.ForEach([dt](Component* c) { static_cast<IUpdateComponent*>(c)->VUpdate(dt); });
    if (mode != ActivationDevPause && lastMode == ActivationDevPause)
        list.ForEach([](Component* c) { static_cast<IUpdateComponent*>(c)->VOnDevPauseEnd(); });
    lastMode = mode;
}

} // namespace Hx
