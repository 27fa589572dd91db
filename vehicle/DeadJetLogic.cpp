/*
 * Adds thrust * dt * inverse mass to the velocity: at inverse mass 0.5, a 0.02 step adds 0.5. Body
 * and flame are each optional.
 */
#include "vehicle/DeadJetLogic.h"

#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "vehicle/IFlamePower.h"

void DeadJetLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    if (auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid)))
        body->GetLinearVelocity() +=
            body->GetOrientation().GetColumn(2) * (Thrust * dt * body->GetInverseMass());
    if (auto* flame = dynamic_cast<Vo::IFlamePower*>(owner->GetComponent(Hx::CID_FlameLogic)))
        flame->VSetFlamePower(1.0f);
}
