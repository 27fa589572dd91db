/*
 * Runs a gate of beams that goes through timed states. Initialization poses the beams from the
 * gate's transform, creating them when there are none; switching off destroys them, and switching
 * on again rebuilds them. Each update with a watched car finds which beams pass through the car's
 * box, hands state and hits to the beams' look, and then lets the state advance. A beam's index in
 * the list is also its bit in the hit mask.
 */
#include "gameplay/hazards/LaserLogic.h"

#include "gamecore/CurrentCarName.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{

float Axis(const Hx::Vec3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Whether the infinite line start + t v passes through the inside of the box of half extents h
// centred on the origin: the overlap of the three slabs' intervals of t. Face tests alone miss
// a line that enters and leaves through the side faces, and a tilted car turns every beam so.
bool LineCrossesBox(const Hx::Vec3& start, const Hx::Vec3& v, const Hx::Vec3& h)
{
    float low = -INFINITY;
    float high = INFINITY;
    // Each axis narrows the range of t inside the box. With h (1, 2, 0.5), start (0.5, 0, 3) and v
    // (0, 0, 1), x and y are parallel and within bounds and z gives -3.5 to -2.5, so the line
    // crosses; with start x at 1.5 it misses.
    for (int i = 0; i < 3; ++i)
    {
        const float s = Axis(start, i);
        const float d = Axis(v, i);
        const float half = Axis(h, i);
        // A line parallel to the slab would divide by almost zero; it lies between the two faces
        // along its whole length or not at all.
        if (std::fabs(d) < 1e-9f)
        {
            if (!(std::fabs(s) < half))
                return false;
            continue;
        }
        float t1 = (-half - s) / d;
        float t2 = (half - s) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        low = std::max(low, t1);
        high = std::min(high, t2);
    }
    // Strict, so a line that merely touches an edge isn't a hit.
    return low < high;
}

} // namespace

void LaserLogic::VInitialize(int)
{
    initialized = true;
    BuildBeams(beams.empty());
}

void LaserLogic::VSerialize(Hx::IStream*, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on LaserLogic Version <%u>\n", version);
}

void LaserLogic::VOnActivate()
{
    // Switched on again after a switch-off took its beams away: the gate is whole again.
    if (initialized && beams.empty())
        BuildBeams(true);
}

void LaserLogic::VOnDeactivate()
{
    DestroyBeams(beams);
}

void LaserLogic::BuildBeams(bool create)
{
    timer = 0.0f;
    state = LaserOff;
    duration = 1.0f;
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = transform.GetPos();
    const Hx::Mtx33& o = transform.GetOrient();
    const Hx::Vec3 scale = transform.GetScale();
    const Hx::Vec3 ax = o.GetColumn(0), ay = o.GetColumn(1), az = o.GetColumn(2);
    const Hx::Vec3 base = p + az * (0.87f * scale.z);
    const Hx::Vec3 step = ax * (0.3f * scale.x);
    // The beam's own Y runs down the gate's Z axis; ay as the last column keeps the basis
    // right-handed.
    const Hx::Mtx33 beamOrient(ax, az * -1.0f, ay);
    for (int k = 0; k < BeamCount; ++k)
    {
        if (create)
        {
            Hx::GameObject* made = G::Factory ? G::Factory->CreateObject("laser") : nullptr;
            if (!made && !missingReported)
            {
                missingReported = true;
                Debug::Warning(2, __FILE__, __LINE__, "LaserLogic::BuildBeams",
                               "no blueprint \"laser\": the gate has no beams");
            }
            // A beam that couldn't be made still gets an empty handle, so later beams keep their
            // index and mask bit.
            beams.push_back(made ? made->GetHandle() : Hx::GameObjectHandle());
            if (made)
                made->Initialize(0);
        }
        Hx::GameObject* beam = k < static_cast<int>(beams.size()) ? beams[k].getNonConst() : nullptr;
        if (!beam)
            continue;
        Hx::Transform& beamTransform = beam->GetTransform();
        beamTransform.SetOrient(beamOrient);
        beamTransform.SetScale(scale * 1.74f);
        // Beam 2 stands in the gate's middle; beam 0 is 0.6 scaled units to one side.
        beamTransform.SetPos(base + step * static_cast<float>(k - 2));
    }
}

void LaserLogic::VUpdate(float dt)
{
    // During this pause the beams are posed anew on each update, so they follow a gate that is
    // moved, and the cycle is held at LaserOff.
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        BuildBeams(false);
        return;
    }
    timer += dt;
    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (!carObject)
        return;
    const unsigned mask = FindBeamsOnCar(*carObject);
    const bool firing = state == LaserFire;
    // The beams are updated with the state that held when the frame began; UpdateLaserState may
    // change it, so it comes after.
    for (int k = 0; k < static_cast<int>(beams.size()); ++k)
        UpdateLaserLook(beams[k], state, owner, timer, duration, true, mask, k);
    if (firing && mask != 0)
        if (auto* car = static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId)))
            Debug::Verbose("[hazard] laser gate: %d beams on the car, heat %.1f", std::popcount(mask),
                           static_cast<double>(car->GetHeat()));
    const LaserState before = state;
    UpdateLaserState(timer, state, duration, owner);
    if (state != before && (state == LaserFire || state == LaserShutDown))
        Debug::Verbose("[hazard] laser gate %s (#%d)", state == LaserFire ? "fires" : "shuts down",
                       owner ? owner->GetObjectId() : 0);
}

unsigned LaserLogic::FindBeamsOnCar(Hx::GameObject& carObject)
{
    const auto* mesh = static_cast<RenderMesh*>(carObject.GetComponent(RenderMesh::ComponentId));
    if (!mesh || !mesh->mesh || !owner)
        return 0;
    const Hx::Vec3 h = (mesh->mesh->maximum - mesh->mesh->minimum) * 0.5f;
    const float radius = h.Length();

    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& o = transform.GetOrient();
    const Hx::Vec3 scale = transform.GetScale();
    const Hx::Vec3 ax = o.GetColumn(0), ay = o.GetColumn(1), az = o.GetColumn(2);
    const Hx::Vec3 centre = transform.GetPos() + az * (0.6f * scale.z);
    Hx::Transform& carTransform = carObject.GetTransform();
    const Hx::Vec3 carPos = carTransform.GetPos();
    const Hx::Vec3 d = carPos - centre;
    const float x = d.Dot(ax), y = d.Dot(ay), z = d.Dot(az);
    // A quick test with the car's bounding sphere. The lines tested below are infinite, so this is
    // also what rules out a car far above or below the gate.
    if (!(y * y < radius * radius && std::fabs(x) < 0.8f * scale.x + radius &&
          std::fabs(z) < radius + 0.8f * scale.z))
        return 0;

    // The lines are moved into the car's frame, where the box is aligned with the axes and centred
    // on the origin.
    const Hx::Mtx33 toCar = carTransform.GetOrient().Transpose();
    const Hx::Vec3 base = toCar * (centre - carPos);
    const Hx::Vec3 step = toCar * (ax * (0.3f * scale.x));
    const Hx::Vec3 along = toCar * (az * scale.z);
    // Beams 1 and 2 on the car give 2 + 4 = 6.
    unsigned mask = 0;
    for (int k = 0; k < BeamCount; ++k)
        if (LineCrossesBox(base + step * static_cast<float>(k - 2), along, h))
            mask |= 1u << k;
    return mask;
}
