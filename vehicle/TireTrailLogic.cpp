/*
 * Turns a stream of contact points per wheel into stretched, bent marks. AddPoint keeps the state
 * in the wheel's Trail: the first point is just remembered, the second creates the mark object,
 * and later ones update its bend, colours and orientation. A turn that is too sharp makes AddPoint
 * end the trail and start another from the last stored point. EndTrail hands the mark to its
 * TireTrailFadeLogic and lets go of it.
 */
#include "vehicle/TireTrailLogic.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/TireTrailFadeLogic.h"

#include <cmath>

namespace
{

// Replaces the fourth value of a packed colour (stored in tenths); the colour bytes stay as
// they are.
uint32_t WithFourth(uint32_t packed, float value)
{
    return (packed & 0x00FFFFFFu) | (RenderMesh::PackColor(Hx::Vec4(0.0f, 0.0f, 0.0f, value)) & 0xFF000000u);
}

// The way along the surface a wheel slides, from the mark's direction across it and the normal.
Hx::Vec3 Heading(const Hx::Vec3& d, const Hx::Vec3& n)
{
    const Hx::Vec3 heading = n.Cross(d);
    // A direction parallel to the normal gives a zero vector instead of a division by a zero
    // length.
    return heading.LengthSq() > 1e-12f ? heading.Normalize() : Hx::Vec3();
}

// cos 30 degrees: a mark turning further than this is no longer drawn by one bent strip.
constexpr float LongestBendCos = 0.866f;

} // namespace

void TireTrailLogic::VInitialize(int)
{
    for (Trail& trail : trails)
    {
        trail.trailObject = Hx::GameObjectHandle();
        trail.meanSpeed = 0.0f;
        trail.length = 0.0f;
    }
}

void TireTrailLogic::AddPoint(int wheel, const Hx::Vec3& d, const Hx::Vec3& p, const Hx::Vec3& n,
                              float length, float speed)
{
    if (wheel < 0 || wheel >= TrailCount)
        return;
    Trail& trail = trails[wheel];
    // Compared with the heading at the trail's start, not with the previous point, so many small
    // turns add up to a split.
    if (trail.pointCount >= 2 && Heading(d, n).Dot(trail.firstHeading) < LongestBendCos)
    {
        const Hx::Vec3 joint = trail.current;
        EndTrail(wheel);
        // The joint becomes point one of the new trail, with no length of its own. EndTrail has
        // set the count to 0, so this call cannot split again, and the code below then adds p as
        // point two.
        AddPoint(wheel, d, joint, n, 0.0f, speed);
    }
    const int count = ++trail.pointCount;
    if (count == 1)
    {
        trail.start = trail.current = trail.previousKey = trail.lastKey = p;
        trail.firstHeading = Heading(d, n);
        trail.keyBlend = 0.5f;
    }
    else if (count == 2)
    {
        trail.current = p;
        trail.previousKey = trail.start;
        trail.lastKey = p;
        trail.keyIndex = 0;
        trail.keyBlend = 0.5f;
    }
    else if (count == 3)
        trail.previousKey = trail.lastKey;
    else
    {
        // Key points fall at counts 4, 7, 14, 27, 54, ...: ever sparser along a long skid.
        trail.current = p;
        // Count 4 gives k = 1.25, a new key with blend 0.25; count 6 gives 1.83, the same key;
        // count 7 gives 2.06, the next key with the blend back near 0. By then the bend had almost
        // reached the old last key, which becomes the previous one, so the strip does not jump.
        const float k = std::log2(static_cast<float>(count) / 2.0f) + 0.25f;
        const float whole = std::floor(k);
        if (static_cast<int>(whole) != trail.keyIndex)
        {
            trail.previousKey = trail.lastKey;
            trail.lastKey = p;
            trail.keyIndex = static_cast<int>(whole);
        }
        trail.keyBlend = k - whole;
    }
    trail.length += length;
    // A running mean: speeds 10 and 20 give 10, then 0.5 x 10 + 0.5 x 20 = 15. At count 1 the
    // share is 1, so whatever was there before drops out.
    const float share = 1.0f / static_cast<float>(count);
    trail.meanSpeed = (1.0f - share) * trail.meanSpeed + share * speed;

    // A single point has no extent to draw. Creation is tried at this count alone, so if it fails
    // the rest of the trail stays without a mark.
    if (count == 2 && G::Factory)
        if (Hx::GameObject* mark = G::Factory->CreateObject("tire_track"))
        {
            trail.trailObject = mark->GetHandle();
            mark->Initialize(0);
        }

    Hx::GameObject* mark = trail.trailObject.getNonConst();
    if (!mark)
        return;
    Hx::Transform& transform = mark->GetTransform();
    transform.SetPos(trail.start);
    if (auto* mesh = static_cast<RenderMesh*>(mark->GetComponent(RenderMesh::ComponentId)))
    {
        // Relative to the start, where the mark is placed. At count 2 this is half of p - start,
        // the middle of a straight strip.
        const Hx::Vec3 bend =
            trail.previousKey * (1.0f - trail.keyBlend) + trail.lastKey * trail.keyBlend - trail.start;
        mesh->float1 = bend.x;
        mesh->float2 = bend.y;
        mesh->float3 = bend.z;
        // The byte holds tenths up to 255, hence the cap of 25.5: it is reached at a mean speed of
        // 127.5, and below at a length of 102.
        mesh->color2 = WithFourth(mesh->color2, Min(trail.meanSpeed * 0.2f, 25.5f));
        mesh->color1 = WithFourth(mesh->color1, Min(trail.length * 0.25f, 25.5f));
        mesh->optionFlags |= RenderMesh::Option_Color1 | RenderMesh::Option_Color2 |
                             RenderMesh::Option_Float1 | RenderMesh::Option_Float2 |
                             RenderMesh::Option_Float3;
    }
    // The middle axis is passed at its full length, not normalised, and that stretches the strip
    // from start to current.
    transform.SetOrient(Hx::Mtx33(d, trail.current - trail.start, n));
}

void TireTrailLogic::EndTrail(int wheel)
{
    if (wheel < 0 || wheel >= TrailCount)
        return;
    Trail& trail = trails[wheel];
    // The fade must get the length before it is cleared below. Dropping the handle then keeps the
    // next trail from moving the fading mark.
    if (Hx::GameObject* mark = trail.trailObject.getNonConst())
        if (auto* fade =
                static_cast<TireTrailFadeLogic*>(mark->GetComponent(TireTrailFadeLogic::ComponentId)))
            fade->StartFade(trail.length);
    trail.trailObject = Hx::GameObjectHandle();
    trail.meanSpeed = 0.0f;
    trail.length = 0.0f;
    trail.pointCount = 0;
}
