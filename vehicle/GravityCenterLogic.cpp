#include "vehicle/GravityCenterLogic.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "vehicle/ControllerCar.h"

void GravityCenterLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&airOffset, "Air Offset", nullptr);
    visitor->VVisitFloat(&groundOffset, "Ground Offset", nullptr);
    visitor->VVisitFloat(&airToGroundSpeed, "Air To Ground Speed", nullptr);
    visitor->VVisitFloat(&groundToAirSpeed, "Ground To Air Speed", nullptr);
    visitor->VVisitFloat(&groundTimeBias, "Ground Time Bias", nullptr);
}

void GravityCenterLogic::VInitialize(int)
{
    airTimer = 0.0f;
    blend = 0.0f;
}

void GravityCenterLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(airOffset, "Air Offset", "Float");
    stream->Serialize(groundOffset, "Ground Offset", "Float");
    stream->Serialize(airToGroundSpeed, "Air To Ground Speed", "Float");
    stream->Serialize(groundToAirSpeed, "Ground To Air Speed", "Float");
    stream->Serialize(groundTimeBias, "Ground Time Bias", "Float");
}

// An object without a controller or a collector is reported once and left alone.
void GravityCenterLogic::VUpdate(float dt)
{
    if (dt == 0.0f || !owner)
        return;
    auto* car = static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId));
    if (!car)
    {
        Hx::ShowErrorBox("GravityCenterLogic", 32, nullptr);
        return;
    }
    auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        owner->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    if (!collector)
    {
        Hx::ShowErrorBox("GravityCenterLogic", 33, nullptr);
        return;
    }
    Vo::BodyRigid* body = car->GetBody();
    if (!body)
        return;

    if (car->wheelsOnGround > 0 || collector->GetCount() > 0)
    {
        airTimer = 0.0f;
        blend = Max(blend - airToGroundSpeed * dt, 0.0f);
    }
    else
    {
        airTimer += dt;
        if (airTimer >= groundTimeBias)
            blend = Min(blend + groundToAirSpeed * dt, 1.0f);
    }

    // The next integration moves the body's origin against any change of the offset, to keep
    // the centre of mass in place; moving the origin along first keeps the car where it is and
    // moves the centre of mass instead.
    Hx::Vec3 centre = body->GetCenterOfMass();
    const float z = (1.0f - blend) * groundOffset + blend * airOffset;
    const Hx::Vec3 shift = owner->GetTransform().GetOrient().GetColumn(2) * (z - centre.z);
    centre.z = z;
    body->SetCenterOfMass(centre);
    body->SetPosition(body->GetPosition() + shift);
    body->SetSavedPosition(body->GetSavedPosition() + shift);
}
