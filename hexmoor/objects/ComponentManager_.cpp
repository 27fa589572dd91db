#include "hexmoor/objects/ComponentManager_.h"

#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{

ComponentManager_* ComponentManager_::instance = nullptr;

ComponentManager_::ComponentManager_()
{
    instance = this;
}

ComponentManager_::~ComponentManager_()
{
    updateList.Clear();
    if (instance == this)
        instance = nullptr;
}

void ComponentManager_::Add(IUpdateComponent* component)
{
    updateList.PushBack(component);
}

void ComponentManager_::Remove(IUpdateComponent* component)
{
    updateList.Remove(component);
}

void ComponentManager_::VInitialize()
{
    lastMode = GameStateManager_::GetCurrentMode();
}

void ComponentManager_::VUpdate(float dt)
{
    const int mode = GameStateManager_::GetCurrentMode();
    if (mode == ActivationDevPause && lastMode != ActivationDevPause)
        updateList.ForEach([](Component* c) { static_cast<IUpdateComponent*>(c)->VOnDevPauseBegin(); });
    updateList.ForEach([dt](Component* c) { static_cast<IUpdateComponent*>(c)->VUpdate(dt); });
    if (mode != ActivationDevPause && lastMode == ActivationDevPause)
        updateList.ForEach([](Component* c) { static_cast<IUpdateComponent*>(c)->VOnDevPauseEnd(); });
    lastMode = mode;
}

} // namespace Hx
