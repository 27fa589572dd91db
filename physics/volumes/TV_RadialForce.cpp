/*
 * Slows the bodies that BodyInside accepts by scaling their velocity, so the direction of motion
 * stays as it was. The loss depends on the body's speed and the time step, not on its distance
 * from the centre.
 */
#include "physics/volumes/TV_RadialForce.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

void TV_RadialForce::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&radius, "Effective Radius", "help='Radius within which this force is applied' ");
    visitor->VVisitVec3(&coefficients, "Force Coeffients", 0,
                        "help='Coefficients for force with constant, linear, squared falloff' ");
    visitor->VVisitFloat(&maximum, "Maximum Force", "help='Maximum magnitude this force can apply' min=0.0");
}

void TV_RadialForce::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Data of another version is not read, and the fields keep the values they have.
    if (version != 0)
        return;
    stream->Serialize(radius, "Radius", "Float");
    Hx::SerializeVec3(coefficients, "Force Coeffients", stream);
    stream->Serialize(maximum, "Max Force", "Float");
}

void TV_RadialForce::ApplyToCollider(float dt, ColliderAbstract* collider)
{
    Hx::Vec3 offset;
    BodyRigid* body = BodyInside(collider, offset);
    if (!body)
        return;
    const Hx::Vec3 velocity = body->GetLinearVelocity();
    const float speed = velocity.Length();
    // A body at rest has no direction to keep, and the division by speed below needs a nonzero
    // value.
    if (!(speed > 0.0f))
        return;
    // With coefficients (1, 0.5, 0.01), speed 10 and dt 0.1 this is 7 * 0.1 = 0.7, leaving a speed
    // of 9.3.
    const float slowing = ((coefficients.z * speed + coefficients.y) * speed + coefficients.x) * dt;
    const float newSpeed = speed - std::min(speed, slowing);
    body->SetVelocity(velocity * (newSpeed / speed));
}

} // namespace Vo
