/*
 * Takes one snapshot of the car per call, so that a trick system works from the same wheel, body
 * and speed values for its whole frame. Components are looked up anew on each call.
 */
#include "vehicle/tricks/TrickInputs.h"

#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/tricks/FiniteOrZero.h"

#include <cmath>

namespace Vo
{

bool TrickInputs::Read(Hx::GameObject* car, bool drawWheelContacts, float dt)
{
    auto* controller =
        car ? static_cast<ControllerCar*>(car->GetComponent(ControllerCar::ComponentId)) : nullptr;
    // The body pointer is replaced even if the read then fails; the other fields keep their
    // earlier values.
    body = car ? static_cast<BodyRigid*>(car->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    if (!controller || !body || controller->GetWheelCount() < 4)
        return false;

    wheelsInContact = 0;
    // Wheels past the fourth are not read, so wheelsInContact stays within 0 to 4.
    for (int i = 0; i < 4; ++i)
    {
        const ControllerCar::Wheel& wheel = controller->GetWheel(i);
        contact[i] = wheel.contact;
        contactNormals[i] = wheel.contactNormal;
        if (!wheel.contact)
            continue;
        ++wheelsInContact;
        if (drawWheelContacts)
            controller->DebugDrawWheel(wheel, dt);
    }
    // The shown speed turns a NaN velocity or position into its cap; a broken body is at rest here.
    const float velocitySquared = body->GetLinearVelocity().LengthSq();
    const bool measurable =
        std::isfinite(velocitySquared) && std::isfinite(car->GetTransform().GetPos().LengthSq());
    bodySpeed = FiniteOrZero(std::sqrt(velocitySquared));
    speed = measurable ? FiniteOrZero(ControllerCar::GetCarSpeed(controller)) : 0.0f;
    const auto* collector =
        static_cast<CollisionInfoCollector*>(car->GetComponent(CollisionInfoCollector::ComponentId));
    // The collector is optional: without one the car reads as having no body contacts, and so
    // cannot grind.
    bodyContacts = collector ? collector->GetCount() : 0;
    // Column 2 is the car's z axis in world space; its z is 1 upright and -1 upside down.
    up = car->GetTransform().GetOrient().GetColumn(2);
    return true;
}

} // namespace Vo
