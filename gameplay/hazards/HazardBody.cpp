/*
 * Looks up an object's rigid body and zeroes its linear and angular velocity, tolerating a missing
 * object or body.
 */
#include "gameplay/hazards/HazardBody.h"

#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

Vo::BodyRigid* HazardBody::Of(Hx::GameObject* object)
{
    return object ? Vo::BodyRigid::FromComponent(object->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
}

void HazardBody::Stop(Vo::BodyRigid* body)
{
    if (!body)
        return;
    body->SetVelocity(Hx::Vec3());
    body->SetAngularVelocity(Hx::Vec3());
}
