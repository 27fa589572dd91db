/*
 * Pushes each accepted body once, along the line from the volume's centre to the collider.
 * ApplyToCollider only reads the fired flag and EndApply sets it, so all colliders handed over in
 * the same frame are reached; VInitialize arms the volume again.
 */
#include "physics/volumes/TV_RadialImpulse.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderAbstract.h"

#include <cmath>

namespace Vo
{

void TV_RadialImpulse::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&radius, "Effective Radius", "help='Radius within which this force is applied' ");
    visitor->VVisitVec3(&coefficients, "Impulse Coeffients", 0,
                        "help='Coefficients for force with constant, linear, squared falloff' ");
    visitor->VVisitFloat(&maximum, "Maximum Impulse",
                         "help='Maximum magnitude this force can apply' min=0.0");
}

void TV_RadialImpulse::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(radius, "Radius", "Float");
    Hx::SerializeVec3(coefficients, "Impulse Coeffients", stream);
    stream->Serialize(maximum, "Max Impulse", "Float");
}

void TV_RadialImpulse::ApplyToCollider(float, ColliderAbstract* collider)
{
    if (fired)
        return;
    Hx::Vec3 offset;
    BodyRigid* body = BodyInside(collider, offset);
    // An inverse mass of zero stands for a body that cannot be moved, and it is a divisor below.
    if (!body || body->GetInverseMass() == 0.0f)
        return;
    const float r = offset.Length();
    // BodyInside rejects a zero offset, so r is above zero here.
    const Hx::Vec3 away = offset / r;
    float magnitude = coefficients.x + coefficients.y / r + coefficients.z / (r * r);
    // The limit applies to the size only; a negative magnitude keeps its sign and pulls inwards.
    if (std::fabs(magnitude) > maximum)
        magnitude = std::copysign(maximum, magnitude);
    // Dividing by the inverse mass makes the speed change independent of mass: magnitude 4 at
    // inverse mass 0.5 gives an impulse of 8.
    const Hx::Vec3 impulse = away * (magnitude / body->GetInverseMass());
    Hx::Vec3 support;
    collider->Support(support, -away);
    // The arm is half the way from the collider's position to its support point facing the centre.
    body->ApplyImpulse((support - collider->GetWorldPosition()) * 0.5f, impulse);
}

} // namespace Vo
