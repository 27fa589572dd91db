/*
 * Enters the collector in the physics system's list on activation and takes it out on
 * deactivation, or does nothing without a physics system; record lookup is bounds-checked.
 */
#include "physics/CollisionInfoCollector.h"

#include "physics/PhysicsManager_.h"

namespace Vo
{

void CollisionInfoCollector::VActivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->AddCollector(this);
}

void CollisionInfoCollector::VDeactivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RemoveCollector(this);
}

const CollectedCollision* CollisionInfoCollector::GetRecord(int index) const
{
    return index >= 0 && index < GetCount() ? &records[index] : nullptr;
}

} // namespace Vo
