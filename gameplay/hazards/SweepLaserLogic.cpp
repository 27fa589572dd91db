/*
 * Keeps a row of beam objects posed on a spinning gate, slides the row to and fro and heats the
 * current car while a firing beam strikes a car. BuildBeams makes or resizes the row and restarts
 * its cycle; VUpdate then turns the gate's body, poses the beams from it, and last moves the
 * firing state and the slide on for the next frame. The beams share one state, timer, duration and
 * slideOffset, so they fire and move together. Switching the gate off destroys the beams, and
 * switching it on builds them anew.
 */
#include "gameplay/hazards/SweepLaserLogic.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAbstract.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"

#include <algorithm>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
}

void SweepLaserLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&laserSpeed, "Laser Speed", TweakStep);
    visitor->VVisitFloat(&laserRotationSpeed, "Laser Rotation Speed", TweakStep);
    visitor->VVisitInt(&numberOfLasers, "Number Of Lasers", nullptr);
}

void SweepLaserLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(laserSpeed, "Laser Speed", "Float");
    stream->Serialize(laserRotationSpeed, "Laser Rotation Speed", "Float");
    // The stream holds an unsigned count, so a negative one is raised to 0 first; -1 would
    // otherwise turn into a huge number and come out of the clamp below as 64 beams.
    unsigned count = static_cast<unsigned>(std::max(numberOfLasers, 0));
    stream->Serialize(count, "Number Of Lasers", "Integer");
    if (count > static_cast<unsigned>(MaxLasers))
    {
        if (!countReported)
        {
            countReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "SweepLaserLogic::VSerialize",
                           "\"Number Of Lasers\" %u is above %d; clamped", count, MaxLasers);
        }
        count = MaxLasers;
    }
    numberOfLasers = static_cast<int>(count);
}

void SweepLaserLogic::VInitialize(int)
{
    initialized = true;
    if (owner)
        restOrientation = owner->GetTransform().GetOrient();
    // Building with create set appends to the list, so it must start from an empty one.
    BuildBeams(true);
}

// An activation that comes before VInitialize does nothing, because VInitialize makes the first
// set itself and a second build would append another row.
void SweepLaserLogic::VOnActivate()
{
    // Switched on again after a switch-off took its beams away: the gate is whole again.
    if (initialized && builtCount == 0 && numberOfLasers > 0)
        BuildBeams(true);
}

void SweepLaserLogic::VOnDeactivate()
{
    DestroyBeams(beams);
    // A builtCount of 0 is the mark by which VOnActivate knows that the beams have to be made
    // again.
    builtCount = 0;
}

Hx::GameObject* SweepLaserLogic::CreateBeam()
{
    Hx::GameObject* made = G::Factory ? G::Factory->CreateObject("laser") : nullptr;
    if (!made && !missingReported)
    {
        missingReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "SweepLaserLogic::BuildBeams",
                       "no blueprint \"laser\": the gate has no beams");
    }
    // A beam that could not be made still takes a slot, as an empty handle. This keeps the index
    // equal to the beam's place in the row and lets the growing loop in BuildBeams come to an end.
    beams.push_back(made ? made->GetHandle() : Hx::GameObjectHandle());
    if (made)
        made->Initialize(0);
    return made;
}

// Puts the row at its starting place and the cycle back to off. VUpdate calls it on each paused
// frame with create false, so an edited count or scale shows at once and play resumes from the
// start of the cycle.
void SweepLaserLogic::BuildBeams(bool create)
{
    timer = 0.0f;
    state = LaserOff;
    duration = 1.0f;
    slideOffset = 0.0f;
    slideDirection = 1;
    // The tweak bar sets no limits on the count, so it is brought into range here too.
    numberOfLasers = std::clamp(numberOfLasers, 0, MaxLasers);
    if (!owner)
        return;
    // At initialisation the beams are made in the loop below; an edited count grows or shrinks
    // the set already built.
    if (!create)
    {
        while (static_cast<int>(beams.size()) < numberOfLasers)
            CreateBeam();
        while (static_cast<int>(beams.size()) > numberOfLasers)
        {
            if (Hx::GameObject* beam = beams.back().getNonConst())
                beam->Destroy();
            beams.pop_back();
        }
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = transform.GetPos();
    const Hx::Mtx33& o = transform.GetOrient();
    const Hx::Vec3 scale = transform.GetScale();
    const Hx::Vec3 ax = o.GetColumn(0), ay = o.GetColumn(1), az = o.GetColumn(2);
    // The row starts 0.6 X scales to one side and goes on in steps of 0.1: with an X scale of 10
    // the beams stand at -6, -5, -4 and so on, and the thirteenth at +6.
    const Hx::Vec3 first = p + az * (0.87f * scale.z) - ax * (0.6f * scale.x);
    const Hx::Vec3 step = ax * (0.1f * scale.x);
    // The beam's Y axis points down the gate's Z axis; BeamHitsCar casts its ray along it.
    const Hx::Mtx33 beamOrient(ax, az * -1.0f, ay);
    for (int i = 0; i < numberOfLasers; ++i)
    {
        if (create)
            CreateBeam();
        Hx::GameObject* beam = i < static_cast<int>(beams.size()) ? beams[i].getNonConst() : nullptr;
        if (!beam)
            continue;
        Hx::Transform& beamTransform = beam->GetTransform();
        beamTransform.SetOrient(beamOrient);
        // 1.74 is twice 0.87: on a gate of uniform scale 10 a beam starts at 8.7 on the Z axis and
        // its ray ends at -8.7.
        beamTransform.SetScale(scale * 1.74f);
        beamTransform.SetPos(first + step * static_cast<float>(i));
    }
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("laser_intensity"), 1.0f, Hx::GhostEngine_::SoundObjectOf(owner));
    builtCount = numberOfLasers;
}

void SweepLaserLogic::SetSpin(const Hx::Vec3& angularVelocity)
{
    if (auto* body =
            owner ? static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr)
        body->SetAngularVelocity(angularVelocity);
}

void SweepLaserLogic::VUpdate(float dt)
{
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        BuildBeams(false);
        return;
    }
    if (numberOfLasers <= 0 || !owner)
        return;
    // The timer runs on even while there is no current car; the state, the slide and the beams'
    // poses wait.
    timer += dt;
    if (!G::Factory || !G::Factory->GetGameObject(Vo::CurrentCarName::Get()))
        return;
    auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId));
    if (!body)
    {
        if (!bodyReported)
        {
            bodyReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "SweepLaserLogic::VUpdate", "the gate has no rigid body");
        }
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 scale = transform.GetScale();
    // Set afresh on each frame, so the axis follows the gate and an edited speed takes effect at
    // once.
    body->SetAngularVelocity(transform.GetOrient().GetColumn(1) * laserRotationSpeed);

    const Hx::Mtx33& bo = body->GetOrientation();
    const Hx::Vec3 bx = bo.GetColumn(0), by = bo.GetColumn(1), bz = bo.GetColumn(2);
    // The poses come from the body, and just the scale from the transform. Along X the sum below
    // starts from the same -0.6 scales as BuildBeams: with an X scale of 10 and a slideOffset of
    // 1, beam 3 stands at -6 + 1 + 3 = -2.
    const Hx::Vec3 base = body->GetPosition() + bz * (0.87f * scale.z);
    const Hx::Mtx33 beamOrient(bx, bz * -1.0f, by);
    const float spacing = 0.3f * scale.x;
    // The count can have been raised since the row was built, so the loop is held to the beams
    // that exist.
    const int count = std::min(numberOfLasers, static_cast<int>(beams.size()));
    for (int i = 0; i < count; ++i)
    {
        UpdateLaserLook(beams[i], state, owner, timer, duration, false, 0, i);
        Hx::GameObject* beam = beams[i].getNonConst();
        if (!beam)
            continue;
        // The ray uses the pose of the last frame, since the new one is set further down. Heat is
        // added per beam and by time: at 0.02 s a frame one beam adds 60, and two beams add 120.
        if (state == LaserFire && BeamHitsCar(*beam))
        {
            Hx::GameObject* carObject = G::Factory->GetGameObject(Vo::CurrentCarName::Get());
            if (auto* car = carObject ? static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId))
                                      : nullptr)
                car->SetHeat(car->GetHeat() + 3000.0f * dt);
        }
        Hx::Transform& beamTransform = beam->GetTransform();
        beamTransform.SetOrient(beamOrient);
        beamTransform.SetPos(base +
                             bx * (-2.0f * spacing + slideOffset + 0.1f * scale.x * static_cast<float>(i)));
    }
    // Comes after the loop, so the beams of one frame see the same state.
    UpdateLaserState(timer, state, duration, owner);

    // The turn-around test compares a squared distance with the beam's Y scale, as the gates
    // have always swung.
    const float reach = spacing * 6.0f / static_cast<float>(numberOfLasers);
    Hx::GameObject* last = count > 0 ? beams[count - 1].getNonConst() : nullptr;
    Hx::GameObject* first = count > 0 ? beams[0].getNonConst() : nullptr;
    // Going towards -X the last beam decides the turn, going towards +X the first, so nearly the
    // whole row passes the middle before it comes back. With a spacing of 3 and 6 beams the marks
    // lie 3 units either side of base. The division by numberOfLasers relies on the early return
    // for a count of 0.
    if (slideDirection == 0)
    {
        slideOffset -= laserSpeed * dt;
        if (last && last->GetTransform().GetScaleY() >
                        (last->GetTransform().GetPos() - (base - bx * reach)).LengthSq())
            slideDirection = 1;
    }
    else
    {
        slideOffset += laserSpeed * dt;
        if (first && first->GetTransform().GetScaleY() >
                         (first->GetTransform().GetPos() - (base + bx * reach)).LengthSq())
            slideDirection = 0;
    }
}

// Takes the first thing met within the beam's Y scale, so an obstacle in front shields the car. A
// hit without a collider or an owner counts as a miss.
bool SweepLaserLogic::BeamHitsCar(Hx::GameObject& beam) const
{
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (!physics)
        return false;
    Hx::Transform& transform = beam.GetTransform();
    Vo::RayCastHit hit;
    if (!physics->RayCast(transform.GetPos(), transform.GetOrient().GetColumn(1) * transform.GetScaleY(),
                          nullptr, hit))
        return false;
    Hx::GameObject* struck = hit.collider ? hit.collider->GetOwner() : nullptr;
    return struck && struck->GetComponent(CarLogic::ComponentId) != nullptr;
}

// Turns the gate back to its rest pose and stops the spin, so that it is edited from that pose and
// not from wherever it had turned to.
void SweepLaserLogic::VOnDevPauseBegin()
{
    if (!owner)
        return;
    owner->GetTransform().SetOrient(restOrientation);
    SetSpin(Hx::Vec3());
}

void SweepLaserLogic::VOnDevPauseEnd()
{
    if (!owner)
        return;
    // The gate may have been turned by hand during the pause, so its present pose becomes the new
    // rest pose before the spin starts again.
    restOrientation = owner->GetTransform().GetOrient();
    SetSpin(restOrientation.GetColumn(1) * laserRotationSpeed);
}
