/*
 * Keeps a process-wide list of ring-shaped zones and makes the one nearest the car the flock's
 * gathering place. Zones enter the list on construction and leave it on destruction. The zone at
 * the front chooses for all of them in its update and leaves the result in currentZone and
 * zoneChanged, which flock members read. They then ask the chosen zone for a random point, which
 * needs its owner to be set.
 */
#include "graphics/animation/FishZone.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <algorithm>
#include <cmath>

std::vector<FishZone*> FishZone::s_zones;
unsigned FishZone::currentZone = 0;
// True from the start, so members that update before any zone has chosen jump to their target at
// once.
bool FishZone::zoneChanged = true;

namespace
{

// fmod by nothing has no value: a zone flat in that direction has a single value there.
float Spread(float r, float range)
{
    return range > 0.0f ? std::fmod(r, range) : 0.0f;
}

} // namespace

FishZone::FishZone()
{
    s_zones.push_back(this);
}

FishZone::~FishZone()
{
    // The last zone fills the gap, so its index changes; when the front zone goes, another takes
    // over the choosing in VUpdate.
    const auto found = std::find(s_zones.begin(), s_zones.end(), this);
    if (found == s_zones.end())
        return;
    *found = s_zones.back();
    s_zones.pop_back();
}

void FishZone::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&innerRadius, "InnerRadius", " step = 0.05 ");
}

void FishZone::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(innerRadius, "InnerRadius", "Float");
}

Hx::Vec3 FishZone::GetRandomPoint()
{
    Hx::Transform& transform = owner->GetTransform();
    const float r0 = innerRadius;
    const float r1 = transform.GetScaleX();
    const float halfHeight = std::fabs(transform.GetScaleY());
    // Inner radius and scale x may come in either order: the smaller is the base, and the raw
    // number is folded into their difference. With 2 and 5, a raw 10 gives 2 + fmod(10, 3) = 3.
    const float radius = std::min(r0, r1) + Spread(RandomRawFloat(), std::fabs(r1 - r0));
    const float angle = std::fmod(RandomRawFloat(), 6.283184f) - 3.141592f;
    const float height = -halfHeight + Spread(RandomRawFloat(), 2.0f * halfHeight);
    const Hx::Mtx33& o = transform.GetOrient();
    return transform.GetPos() + o.GetColumn(0) * (radius * std::cos(angle)) +
           o.GetColumn(2) * (radius * std::sin(angle)) + o.GetColumn(1) * height;
}

void FishZone::DebugDraw() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    const Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& o = transform.GetOrient();
    const Hx::Vec3 centre = transform.GetLastWorldPos();
    const Hx::Vec3 x = o.GetColumn(0);
    const Hx::Vec3 y = o.GetColumn(1);
    const Hx::Vec3 z = o.GetColumn(2);
    const float outer = transform.GetScaleX();
    const float half = transform.GetScaleY();
    const Hx::Vec3 heights[3] = {centre, centre + y * half, centre - y * half};
    draw->VSetShapeColor(Hx::Vec3(1, 0.8f, 0.5f));
    draw->VSetLineColor(Hx::Vec3(1, 0.8f, 0.5f));
    for (const Hx::Vec3& at : heights)
        draw->VDrawCircle(y, at, outer);
    for (const Hx::Vec3& offset : {x * outer, x * -outer, z * outer, z * -outer})
        draw->VDrawLine(centre - y * half + offset, centre + y * half + offset);
    draw->VSetShapeColor(Hx::Vec3(0.8f, 1, 0.1f));
    for (const Hx::Vec3& at : heights)
        draw->VDrawCircle(y, at, innerRadius);
}

void FishZone::VUpdate(float)
{
    if (!owner)
        return;
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        owner->GetTransform().GetPos();
        DebugDraw();
    }
    // One zone chooses for all. As this one has an owner and stands at index 0, the loop's first
    // pass sets best, and later zones only have to beat it.
    if (s_zones.empty() || s_zones.front() != this)
        return;
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car)
    {
        zoneChanged = false;
        return;
    }
    const Hx::Vec3 at = car->GetTransform().GetPos();
    unsigned nearest = 0;
    float best = 0.0f;
    for (size_t i = 0; i < s_zones.size(); ++i)
    {
        if (!s_zones[i]->owner)
            continue;
        const float d = (s_zones[i]->owner->GetTransform().GetPos() - at).LengthSq();
        if (i == 0 || d < best)
        {
            best = d;
            nearest = static_cast<unsigned>(i);
        }
    }
    // Holds until the front zone's next update, which finds the same zone nearest and lowers the
    // flag, unless the car has come nearer another.
    zoneChanged = nearest != currentZone;
    currentZone = nearest;
}
