/*
 * Waits frame after frame for the car to appear, then scales its wheels' grip in a single pass;
 * `applied` keeps later frames from multiplying again.
 */
#include "vehicle/CarFrictionScalar.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/ControllerCar.h"

void CarFrictionScalar::VInitialize(int)
{
    applied = false;
}

void CarFrictionScalar::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(scalar, "Scalar", "Float");
}

void CarFrictionScalar::VUpdate(float)
{
    if (applied || !G::Factory)
        return;
    Hx::GameObject* car = G::Factory->GetGameObject("Car");
    if (!car)
        return;
    if (auto* controller = static_cast<Vo::ControllerCar*>(car->GetComponent(Vo::ControllerCar::ComponentId)))
        for (int i = 0; i < controller->GetWheelCount(); ++i)
        {
            Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
            wheel.frontStaticFriction *= scalar;
            wheel.frontKineticFriction *= scalar;
            wheel.sideStaticFriction *= scalar;
            wheel.sideKineticFriction *= scalar;
        }
    // Set even when the car has no controller, so the search ends with the first frame that finds
    // the car and is not tried again.
    applied = true;
}
