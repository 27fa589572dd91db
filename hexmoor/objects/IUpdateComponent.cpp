/*
 * Adds to or removes from the manager, when one exists, before the type's own hook, which runs in
 * either case.
 */
#include "hexmoor/objects/IUpdateComponent.h"

#include "hexmoor/objects/ComponentManager_.h"

namespace Hx
{

void IUpdateComponent::VActivate()
{
    if (ComponentManager_* manager = ComponentManager_::GetInstance())
        manager->Add(this);
    VOnActivate();
}

void IUpdateComponent::VDeactivate()
{
    if (ComponentManager_* manager = ComponentManager_::GetInstance())
        manager->Remove(this);
    VOnDeactivate();
}

} // namespace Hx
