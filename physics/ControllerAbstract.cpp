/*
 * Adds the controller to the physics system's list on activation and removes it on deactivation,
 * skipping either without a physics system.
 */
#include "physics/ControllerAbstract.h"

#include "physics/PhysicsManager_.h"

namespace Vo
{

void ControllerAbstract::VActivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->AddController(this);
}

void ControllerAbstract::VDeactivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RemoveController(this);
}

} // namespace Vo
