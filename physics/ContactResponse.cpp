/*
 * Resolves one contact by changing the bodies through the pointers in their contact sides. The
 * positional push uses only depth and inverse masses; the impulse works from the point velocities
 * stored in the sides, so both sides must be filled before it runs. Null pointers leave a side
 * untouched, while its mass and inertia still count in the shares.
 */
#include "physics/ContactResponse.h"

#include "hexmoor/core/ErrorBox.h"

#include <cmath>

namespace Vo
{

namespace
{

// Zero inverse mass alone is not enough: a body with some inverse inertia can still be turned by a
// contact.
bool Immovable(const ContactBody& side)
{
    if (side.inverseMass != 0.0f)
        return false;
    for (const float element : side.inverseInertia.m)
        if (element != 0.0f)
            return false;
    return true;
}

// The effective inverse mass of the pair along a unit direction.
float EffectiveInverseMass(const ContactBody& a, const ContactBody& b, const Hx::Vec3& direction)
{
    // Each side adds its inverse mass and the ease with which a push at its lever arm turns it, so
    // an impulse j along the direction changes the relative point speed by j times the sum.
    const Hx::Vec3 ra = a.leverArm.Cross(direction);
    const Hx::Vec3 rb = b.leverArm.Cross(direction);
    return a.inverseMass + b.inverseMass + (a.inverseInertia * ra).Dot(ra) + (b.inverseInertia * rb).Dot(rb);
}

void ApplyImpulse(const ContactBody& side, const Hx::Vec3& impulse, float sign)
{
    if (side.linearVelocity)
        *side.linearVelocity += impulse * (sign * side.inverseMass);
    if (side.angularVelocity)
        *side.angularVelocity += side.inverseInertia * side.leverArm.Cross(impulse) * sign;
}

} // namespace

// Two sides that cannot move (a body of infinite mass on static geometry) have nothing to
// share: they are left as they are rather than divided by zero.
void CorrectPenetration(const CollisionInfo& contact, const ContactBody& a, const ContactBody& b)
{
    const float inverseMasses = a.inverseMass + b.inverseMass;
    if (inverseMasses == 0.0f)
        return;
    // With depth 0.10 and inverse masses 1 and 3, c is 0.08 / 4 * 0.25 = 0.005: a moves back 0.005
    // and b forward 0.015, together a quarter of 0.08.
    const float c = Max(contact.depth - 0.02f, 0.0f) / inverseMasses * 0.25f;
    if (a.position)
        *a.position -= contact.normal * (c * a.inverseMass);
    if (b.position)
        *b.position += contact.normal * (c * b.inverseMass);
}

void ApplyContactImpulse(const CollisionInfo& contact, const ContactBody& a, const ContactBody& b)
{
    if (Immovable(a) && Immovable(b))
        return;
    const Hx::Vec3& n = contact.normal;
    const float mu = Max(a.friction, b.friction);
    const float e = Min(a.restitution, b.restitution);
    const Hx::Vec3 relative = b.pointVelocity - a.pointVelocity;
    // Negative while the sides approach, as the normal points from a to b.
    const float w = n.Dot(relative);
    if (w >= 0.0f)
        return;
    const float k = EffectiveInverseMass(a, b, n);
    if (k == 0.0f)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, nullptr);
        return;
    }
    // With e = 0.3, w = -2 and k = 2, jn is 1.3; the normal speed becomes -2 + 1.3 * 2 = 0.6,
    // which is 0.3 of the approach speed.
    const float jn = -(1.0f + e) * w / k;

    float jt = 0.0f;
    Hx::Vec3 tangent;
    const Hx::Vec3 sliding = relative - n * w;
    const float speed = sliding.Length();
    // Almost no sliding leaves no direction to normalise, so the friction impulse stays zero.
    if (speed > 1e-8f)
    {
        tangent = sliding / speed;
        const float kt = EffectiveInverseMass(a, b, tangent);
        // This impulse alone would stop the sliding; the Coulomb limit below may shorten it but
        // keeps its sign. With mu = 0.5 and jn = 1.3, a jt of -1 becomes -0.65.
        jt = kt > 0.0f ? -speed / kt : 0.0f;
        const float limit = mu * std::fabs(jn);
        if (std::fabs(jt) > limit)
        {
            if (jt == 0.0f)
                Hx::ShowErrorBox(__FILE__, __LINE__, nullptr);
            else
                jt = jt * limit / std::fabs(jt);
        }
    }
    const Hx::Vec3 normalImpulse = n * jn;
    const Hx::Vec3 frictionImpulse = tangent * jt;
    // Equal and opposite impulses on the two sides keep the total momentum of two dynamic bodies.
    ApplyImpulse(a, normalImpulse, -1.0f);
    ApplyImpulse(a, frictionImpulse, -1.0f);
    ApplyImpulse(b, normalImpulse, 1.0f);
    ApplyImpulse(b, frictionImpulse, 1.0f);
}

} // namespace Vo
