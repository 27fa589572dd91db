#include "physics/narrowphase/ClosedFormTests.h"

#include "physics/narrowphase/BoxFeatures.h"

#include <cmath>

namespace Vo
{

namespace
{

// d made unit, and its length; a zero d takes +X at length 0, so no normal is ever made
// from a zero vector.
Hx::Vec3 UnitOrPlusX(const Hx::Vec3& d, float lengthSq, float& distance)
{
    distance = 0.0f;
    if (lengthSq == 0.0f)
        return Hx::Vec3(1.0f, 0.0f, 0.0f);
    distance = std::sqrt(lengthSq);
    return d / distance;
}

// The sphere-against-box ending: the normal from the sphere centre c toward the box point
// q. A centre in the box (q = c) measures toward the box centre instead, and a centre on the
// box centre takes +X.
bool SphereBoxContact(CollisionInfo& out, const SphereShape& sphere, ColliderAbstract* box,
                      const Hx::Vec3& boxCentre, const Hx::Vec3& closest)
{
    const Hx::Vec3& c = sphere.position;
    const float r = sphere.radius;
    Hx::Vec3 d = closest - c;
    float lengthSq = d.LengthSq();
    if (!(lengthSq < r * r))
        return false;
    if (lengthSq == 0.0f)
    {
        d = boxCentre - c;
        lengthSq = d.LengthSq();
    }
    float distance;
    const Hx::Vec3 normal = UnitOrPlusX(d, lengthSq, distance);
    out.a = sphere.collider;
    out.b = box;
    out.depth = r - distance;
    out.normal = normal;
    out.pointOnA = c + normal * r;
    out.pointOnB = out.pointOnA - normal * out.depth;
    return true;
}

} // namespace

bool CollidePlaneSphere(CollisionInfo& out, const GroundPlaneShape& plane, const SphereShape& sphere)
{
    const Hx::Vec3& c = sphere.position;
    const float depth = sphere.radius - c.z;
    if (!(depth > 0.0f))
        return false;
    out.a = plane.collider;
    out.b = sphere.collider;
    out.depth = depth;
    out.normal = Hx::Vec3(0.0f, 0.0f, 1.0f);
    out.pointOnA = Hx::Vec3(c.x, c.y, 0.0f);
    out.pointOnB = c;
    return true;
}

bool CollidePlaneAlignedBox(CollisionInfo& out, const GroundPlaneShape& plane, const AlignedBoxShape& box)
{
    const Hx::Vec3& c = box.position;
    const float depth = box.halfExtents.z - c.z;
    if (!(depth > 0.0f))
        return false;
    out.a = box.collider;
    out.b = plane.collider;
    out.depth = depth;
    out.normal = Hx::Vec3(0.0f, 0.0f, -1.0f);
    out.pointOnA = c;
    out.pointOnB = Hx::Vec3(c.x, c.y, 0.0f);
    return true;
}

bool CollidePlaneOrientedBox(CollisionInfo& out, const GroundPlaneShape& plane, const OrientedBoxShape& box)
{
    // Row 2 of the orientation: world up in the box's own axes.
    const Hx::Vec3 up = box.orientation.GetRow(2);
    const Hx::Vec3& h = box.halfExtents;
    const float depth =
        std::fabs(up.x) * h.x + std::fabs(up.y) * h.y + std::fabs(up.z) * h.z - box.position.z;
    if (!(depth > 0.0f))
        return false;
    int corners[4];
    const int count = SelectBoxFeature(-up, corners);
    Hx::Vec3 sum;
    for (int i = 0; i < count; ++i)
        sum += box.Corner(corners[i]);
    out.a = plane.collider;
    out.b = box.collider;
    out.depth = depth;
    out.normal = Hx::Vec3(0.0f, 0.0f, 1.0f);
    out.pointOnA = sum / static_cast<float>(count);
    out.pointOnB = out.pointOnA;
    return true;
}

// Coincident centres take the +X rule of the sphere-box tests rather than dividing by zero.
bool CollideSpheres(CollisionInfo& out, const SphereShape& first, const SphereShape& second)
{
    const Hx::Vec3 d = second.position - first.position;
    const float reach = first.radius + second.radius;
    const float lengthSq = d.LengthSq();
    if (!(reach * reach > lengthSq))
        return false;
    float distance;
    const Hx::Vec3 normal = UnitOrPlusX(d, lengthSq, distance);
    out.a = first.collider;
    out.b = second.collider;
    out.depth = reach - distance;
    out.normal = normal;
    out.pointOnA = first.position + normal * first.radius;
    out.pointOnB = second.position - normal * second.radius;
    return true;
}

bool CollideSphereAlignedBox(CollisionInfo& out, const SphereShape& sphere, const AlignedBoxShape& box)
{
    Hx::Vec3 closest = sphere.position;
    ClosestPointOnAlignedBox(closest, box);
    return SphereBoxContact(out, sphere, box.collider, box.position, closest);
}

bool CollideSphereOrientedBox(CollisionInfo& out, const SphereShape& sphere, const OrientedBoxShape& box)
{
    Hx::Vec3 closest = sphere.position;
    ClosestPointOnOrientedBox(closest, box);
    return SphereBoxContact(out, sphere, box.collider, box.position, closest);
}

// The points are the middle of the overlap region, moved along the normal onto each box's
// face toward the other: a full record, since one record serves every pair of a pass.
bool CollideAlignedBoxes(CollisionInfo& out, const AlignedBoxShape& first, const AlignedBoxShape& second)
{
    const Hx::Vec3 gap = second.position - first.position;
    const Hx::Vec3 overlap = first.halfExtents + second.halfExtents -
                             Hx::Vec3(std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z));
    if (!(overlap.x > 0.0f) || !(overlap.y > 0.0f) || !(overlap.z > 0.0f))
        return false;
    int axis = 2;
    if (overlap.x < overlap.y && overlap.x < overlap.z)
        axis = 0;
    else if (overlap.y <= overlap.x && overlap.y < overlap.z)
        axis = 1;
    float along = 0.0f;
    gap.TryGetComponent(axis, along);
    const float sign = along > 0.0f ? 1.0f : -1.0f;

    const Hx::AABB a = first.Bounds();
    const Hx::AABB b = second.Bounds();
    const Hx::Vec3 middle = (::Max(a.min, b.min) + ::Min(a.max, b.max)) * 0.5f;
    Hx::Vec3 normal;
    normal.TrySetComponent(axis, sign);
    float firstCentre = 0.0f, firstHalf = 0.0f, secondCentre = 0.0f, secondHalf = 0.0f;
    first.position.TryGetComponent(axis, firstCentre);
    first.halfExtents.TryGetComponent(axis, firstHalf);
    second.position.TryGetComponent(axis, secondCentre);
    second.halfExtents.TryGetComponent(axis, secondHalf);

    out.a = first.collider;
    out.b = second.collider;
    overlap.TryGetComponent(axis, out.depth);
    out.normal = normal;
    out.pointOnA = middle;
    out.pointOnA.TrySetComponent(axis, firstCentre + sign * firstHalf);
    out.pointOnB = middle;
    out.pointOnB.TrySetComponent(axis, secondCentre - sign * secondHalf);
    return true;
}

} // namespace Vo
