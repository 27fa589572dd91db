/*
 * Runs an enemy gun truck one frame at a time: a state machine sets steering and drive targets and
 * works the gun, then the targets become controller inputs, contacts are checked and sounds
 * updated. The turret and gun are held by handles that may come up empty. Wrecking or removing the
 * humvee destroys its owner, so the update stops as soon as a step reports it. Sound flags
 * remember what is playing, so that start and stop events go out on changes.
 */
#include "gameplay/hazards/HumveeLogic.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "gamecore/IPlayerFeedback.h"
#include "gameplay/hazards/HazardBody.h"
#include "gameplay/hazards/PhaserLogic.h"
#include "graphics/components/Material.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAbstract.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"
#include "vehicle/CarWheelLogic.h"
#include "vehicle/ControllerCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float ChaseTimeLimit = 60.0f;
constexpr float FireDelay = 3.0f;
constexpr float FireTime = 3.0f;
constexpr float FlippedTimeLimit = 3.0f;
constexpr float FireDistanceSq = 25.0f * 25.0f;
constexpr float NearDistanceSq = 50.0f * 50.0f;
// Both are the Z of the humvee's up axis, the cosine of its tilt: below 0.5 is past 60 degrees,
// above 0.7 is within about 46. The gap keeps a humvee rocking near one angle from switching
// states each frame.
constexpr float FlippedUp = 0.5f;
constexpr float UprightAgain = 0.7f;
constexpr float TurretSpinWhenFlipped = 5.0f;
constexpr float FallLimit = -70.0f;
constexpr float SlowSpeedSq = 6.0f * 6.0f;
constexpr int DeadlyMaterial = 1;
// Impact speeds along the contact normal: a wall or a kinematic body above the first wrecks
// the humvee, a loose body only above the second.
constexpr float StaticWreckSpeed = 30.0f;
constexpr float DynamicWreckSpeed = 68.0f;
constexpr float HitSoundSpeed = 15.0f;
constexpr int WreckedByCarAchievement = 24;
constexpr float GunMuzzleOffset = 1.5f;

// The body's wreck pieces in the order they fly; a mirrored piece is its blueprint's offset with
// x negated, the panel of the other side.
const struct
{
    const char* blueprint;
    bool mirrored;
} WreckPieces[] = {
    {"DeadGunHumveeBack", false},     {"DeadGunHumveeFront", false},   {"DeadGunHumveeTop", false},
    {"DeadGunHumveeSideBack", false}, {"DeadGunHumveeSideBack", true}, {"DeadGunHumveeSideFront", false},
    {"DeadGunHumveeSideFront", true}, {"DeadGunHumveeSideMid", false}, {"DeadGunHumveeSideMid", true},
    {"DeadGunHumveeWindow", false},
};

Hx::GameObject* WatchedCar()
{
    return G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
}

// A car object without car logic (a replayed car) counts as in play.
bool CarIsInPlay(Hx::GameObject* car)
{
    const auto* logic = car ? static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!logic)
        return car != nullptr;
    const int state = logic->GetState();
    // The range test takes in each state numbered from StateDriving to StateRockingFree, so the
    // order of those enumerators matters here.
    return state >= CarLogic::StateDriving && state <= CarLogic::StateRockingFree;
}

// Zero counts as negative, so a gun pointing exactly away from its target still turns instead of
// stalling.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : -1.0f;
}
} // namespace

HumveeLogic::~HumveeLogic()
{
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
}

void HumveeLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&minimumGunPitch, "Minimum Gun Pitch", nullptr);
    visitor->VVisitFloat(&maximumGunPitch, "Maximum Gun Pitch", nullptr);
    visitor->VVisitFloat(&gunRotateSpeed, "Gun Rotate Speed", nullptr);
    visitor->VVisitFloat(&shotsPerSecond, "Shots Per Second", nullptr);
}

void HumveeLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Only version 0 is known, matching VGetVersion; another version is reported and leaves the
    // settings at the values they had.
    if (version != 0)
    {
        std::printf("unrecognized version on HumveeLogic Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(brakeTime, "Brake Time", "Float");
    stream->Serialize(steerReductionStartVelocity, "Steer Reduction Start Velocity", "Float");
    stream->Serialize(steerReductionFactor, "Steer Reduction Factor", "Float");
    stream->Serialize(minimumGunPitch, "Minimum Gun Pitch", "Float");
    stream->Serialize(maximumGunPitch, "Maximum Gun Pitch", "Float");
    stream->Serialize(gunRotateSpeed, "Gun Rotate Speed", "Float");
    stream->Serialize(shotsPerSecond, "Shots Per Second", "Float");
}

void HumveeLogic::VInitialize(int arg)
{
    // Back to a fresh chase. Both directions start locked, so the first update brakes; if the
    // humvee is slow, that update then unlocks both.
    steerTarget = 0.0f;
    driveTarget = 0.0f;
    brakeTimer = 0.0f;
    forwardAllowed = false;
    reverseAllowed = false;
    scrapePlaying = false;
    skidPlaying = false;
    engineStarted = false;
    gunPitch = 0.0f;
    shotAccumulator = 0.0f;
    state = StateChase;
    stateTimer = 0.0f;
    if (arg || !owner || !G::Factory)
        return;
    // The gun is a child of the base, so turning the base carries the gun round. Without a base no
    // gun is made.
    if (Hx::GameObject* base = G::Factory->CreateObject("GunHumveeBase", owner))
    {
        gunBase = base->GetHandle();
        base->Initialize(0);
        if (Hx::GameObject* barrel = G::Factory->CreateObject("GunHumveeGun", base))
        {
            gun = barrel->GetHandle();
            barrel->Initialize(0);
        }
    }
    if (!subscribed)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &HumveeLogic::OnPlayerReset,
                                                     Vo::PlayerResetAtCheckpointMessage::Id);
        subscribed = true;
    }
}

Vo::ControllerCar* HumveeLogic::Controller() const
{
    return owner ? static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId))
                 : nullptr;
}

Vo::BodyRigid* HumveeLogic::Body() const
{
    return HazardBody::Of(owner);
}

CarWheelLogic* HumveeLogic::Wheels() const
{
    return owner ? static_cast<CarWheelLogic*>(owner->GetComponent(CarWheelLogic::ComponentId)) : nullptr;
}

void HumveeLogic::VUpdate(float dt)
{
    if (dt == 0.0f || !owner)
        return;
    Hx::GameObject* car = WatchedCar();
    // Without a watched car the whole update is skipped: the timers stand still and the controller
    // keeps its last inputs.
    if (!car)
        return;
    Vo::ControllerCar* controller = Controller();
    Vo::BodyRigid* body = Body();
    if (!controller || !body)
    {
        if (!reportedIncomplete)
            Debug::Warning(2, __FILE__, __LINE__, "HumveeLogic::VUpdate",
                           "The humvee [%s] has no car controller or no body; it stands still.",
                           owner->GetBlueprintName().c_str());
        reportedIncomplete = true;
        return;
    }
    const Hx::Vec3 carPosition = car->GetTransform().GetPos();
    // This runs first because Steer and Drive act on the targets it sets. False means it called
    // Explode, after which owner must not be used.
    if (!RunStateMachine(carPosition, dt))
        return;
    if (owner->GetTransform().GetPos().z <= FallLimit)
    {
        Remove();
        return;
    }
    Steer(*controller, *body, dt);
    Drive(*controller, *body, dt);
    // Contacts are checked before the sounds, because a hit may destroy the owner that the sounds
    // are posted on.
    if (!CheckHits(*body))
        return;
    UpdateSkidSound(*controller);
    UpdateEngineParameter(*body);
    UpdateProximitySound(carPosition);
}

// Each change of state restarts stateTimer, so only an unbroken chase reaches ChaseTimeLimit; a
// burst or a flip gives it a fresh minute. Emptying the accumulator delays the first shot by a
// full interval.
void HumveeLogic::EnterState(State next)
{
    state = next;
    stateTimer = 0.0f;
    if (next == StateFire)
        shotAccumulator = 0.0f;
}

bool HumveeLogic::RunStateMachine(const Hx::Vec3& carPosition, float dt)
{
    const float up = owner->GetTransform().GetOrient().GetColumn(2).z;
    switch (state)
    {
    case StateChase:
        stateTimer += dt;
        if (stateTimer > ChaseTimeLimit)
        {
            Explode();
            return false;
        }
        // The flip is tested before the range, so a tipped humvee doesn't open fire. One that tips
        // during a burst is caught once it is back in StateChase.
        if (up < FlippedUp)
            EnterState(StateFlipped);
        else if (stateTimer > FireDelay &&
                 (carPosition - owner->GetTransform().GetPos()).LengthSq() < FireDistanceSq)
            EnterState(StateFire);
        AimDriving(carPosition);
        AimGun(carPosition, dt);
        break;
    case StateFire:
        // A burst runs its time however far the car gets. On its last frame the humvee still aims
        // and may shoot.
        stateTimer += dt;
        if (stateTimer > FireTime)
            EnterState(StateChase);
        // AimDriving also sets driveTarget, so the zero below has to come after it; the steering
        // it sets is kept.
        AimDriving(carPosition);
        AimGun(carPosition, dt);
        Fire(dt);
        // It stands to shoot.
        driveTarget = 0.0f;
        break;
    case StateFlipped:
        stateTimer += dt;
        if (stateTimer > FlippedTimeLimit)
        {
            Explode();
            return false;
        }
        if (Hx::GameObject* base = gunBase.getNonConst())
        {
            base->GetTransform().RotateGlobalZRad(TurretSpinWhenFlipped * dt);
            base->GetTransform().SetInvalid(true);
        }
        if (up > UprightAgain)
            EnterState(StateChase);
        break;
    }
    return true;
}

// Ahead it drives at the car steering by the turn between its heading and the car; with the
// car behind it reverses toward it, steering the other way and harder.
void HumveeLogic::AimDriving(const Hx::Vec3& carPosition)
{
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 toCar = carPosition - transform.GetPos();
    if (toCar.LengthSq() == 0.0f)
        return;
    const Hx::Vec3 d = toCar.Normalize();
    const Hx::Vec3 forward = transform.GetOrient().GetColumn(1);
    const Hx::Vec3 up = transform.GetOrient().GetColumn(2);
    // For a level target this is the sine of the angle from the heading to the car, positive to
    // the left. It is 0.5 at both 30 and 150 degrees, so the dot product below tells ahead from
    // behind: the first gives a steer target of 0.65, the second -2.5, which Steer later clamps.
    const float turn = forward.Cross(d).Dot(up);
    if (d.Dot(forward) < 0.0f)
    {
        steerTarget = -5.0f * turn;
        driveTarget = -1.0f;
    }
    else
    {
        steerTarget = 1.3f * turn;
        driveTarget = 1.0f;
    }
}

void HumveeLogic::AimGun(const Hx::Vec3& carPosition, float dt)
{
    Hx::GameObject* base = gunBase.getNonConst();
    Hx::GameObject* barrel = gun.getNonConst();
    if (!base || !barrel)
        return;
    Hx::Transform& transform = owner->GetTransform();
    // The car in the humvee's own frame, the one the base's orientation is relative to; the
    // transpose undoes the rotation.
    const Hx::Vec3 t = transform.GetOrient().TransposeMultVec(carPosition - transform.GetPos());

    // Yaw: v is the turn from the turret's heading to the car about the humvee's up axis; close
    // to it the turret eases in, further off it turns at full rate.
    Hx::Transform& baseTransform = base->GetTransform();
    const Hx::Vec3 b = baseTransform.GetOrient().GetColumn(1);
    // v is the sine of the turn times the car's distance, so at 20 units the 0.2 zone is about
    // 0.01 radians to each side. At its edge 0.2 times 5 is 1, so the eased rate meets the full
    // rate without a jump. The dot product keeps a car directly behind, where v is also near zero,
    // out of the easing.
    const float v = b.x * t.y - b.y * t.x;
    const float yaw = std::fabs(v) < 0.2f && b.Dot(t) > 0.0f ? gunRotateSpeed * v * dt * 5.0f
                                                             : gunRotateSpeed * dt * Sign(v);
    baseTransform.RotateGlobalZRad(yaw);
    baseTransform.SetInvalid(true);

    // Pitch, the same way in the turret's frame.
    const Hx::Vec3 r = baseTransform.GetOrient().TransposeMultVec(t - baseTransform.GetLocalPos());
    const Hx::Vec3 g = barrel->GetTransform().GetOrient().GetColumn(1);
    const float m = g.y * r.z - g.z * r.y;
    if (std::fabs(m) < 0.2f && g.Dot(r) > 0.0f)
        gunPitch += gunRotateSpeed * m * dt * 5.0f;
    else
        gunPitch += gunRotateSpeed * dt * Sign(m);
    // The clamped angle, not the barrel's transform, is the record of the pitch; the barrel's
    // orientation is rebuilt from it each time.
    gunPitch = std::max(std::min(gunPitch, maximumGunPitch), minimumGunPitch);
    barrel->GetTransform().SetOrient(Hx::Mtx33::RotateX(gunPitch));
}

// The gun holds its fire while the car is a wreck waiting for its respawn: shots at the
// respawn point would meet the car there the moment it comes back.
void HumveeLogic::Fire(float dt)
{
    Hx::GameObject* base = gunBase.getNonConst();
    Hx::GameObject* barrel = gun.getNonConst();
    if (!base || !barrel || !CarIsInPlay(WatchedCar()))
        return;
    // At 2 shots a second the sum passes 1 after about half a second. It goes back to zero rather
    // than down by 1, so a long frame still makes one shot at most.
    shotAccumulator += shotsPerSecond * dt;
    if (!(shotAccumulator > 1.0f))
        return;
    shotAccumulator = 0.0f;
    // Base and gun orientations are each relative to their parent, so the product is the gun's
    // orientation in the world.
    const Hx::Mtx33 g = owner->GetTransform().GetOrient() * base->GetTransform().GetOrient() *
                        barrel->GetTransform().GetOrient();
    const Hx::Vec3 muzzle = barrel->GetTransform().GetPos();
    if (Hx::GameObject* shot = G::Factory->CreateObject("Phaser"))
    {
        shot->GetTransform().SetPos(muzzle + g.GetColumn(1) * GunMuzzleOffset);
        // The shot flies along its own Z: the gun's forward.
        shot->GetTransform().SetOrient(Hx::Mtx33(g.GetColumn(2), g.GetColumn(0), g.GetColumn(1)));
        // The shooter is set before Initialize, so the shot already carries it when it starts up.
        if (auto* phaser = static_cast<Vo::PhaserLogic*>(shot->GetComponent(Vo::PhaserLogic::ComponentId)))
            phaser->shooter = owner->GetHandle();
        shot->Initialize(0);
    }
    // The recoil: an impulse of 1 against the firing direction, applied away from the centre of
    // mass, so it can rock the humvee as well as push it.
    if (Vo::BodyRigid* body = Body())
        body->ApplyImpulse(muzzle - body->GetWorldCenterOfMass(), g.GetColumn(1) * -1.0f);
}

void HumveeLogic::Steer(Vo::ControllerCar& controller, Vo::BodyRigid& body, float dt)
{
    const Hx::Vec3 forward = owner->GetTransform().GetOrient().GetColumn(1);
    const float s = controller.steering;
    // Steering softens with forward speed. With the defaults, a speed of 30 gives 20 times 0.05,
    // so k is 1/2; at 10 or less, or in reverse, k stays 1.
    const float k =
        1.0f / (std::max(0.0f, (body.GetLinearVelocity().Dot(forward) - steerReductionStartVelocity) *
                                   steerReductionFactor) +
                1.0f);
    // k scales both the goal and the rate: at k = 1 the steering moves at most 5 a second, so a
    // swing from -1 to 1 takes 0.4 seconds.
    const float wanted = steerTarget * k;
    const float limit = k * dt * 5.0f;
    float steering = wanted;
    if (wanted - s > limit)
        steering = s + limit;
    else if (wanted - s < -limit)
        steering = s - limit;
    controller.steering = Clamp(steering, -1.0f, 1.0f);
}

// Forward and reverse lock each other out while the humvee rolls: it has to stay slow for the
// whole brake time before it may change direction.
void HumveeLogic::Drive(Vo::ControllerCar& controller, Vo::BodyRigid& body, float dt)
{
    if (driveTarget > 0.0f && forwardAllowed)
    {
        controller.throttle = Clamp(driveTarget, -1.0f, 1.0f);
        controller.brake = 0.0f;
        reverseAllowed = false;
    }
    else if (driveTarget <= 0.0f && reverseAllowed)
    {
        controller.throttle = Clamp(driveTarget, -1.0f, 1.0f);
        controller.brake = 0.0f;
        forwardAllowed = false;
    }
    else
    {
        // The wanted direction is still locked, so the brake takes the target's size: rolling
        // forward with a target of -1 brakes fully until reverse opens.
        controller.throttle = 0.0f;
        controller.brake = std::min(std::fabs(driveTarget), 1.0f);
    }

    const Hx::Vec3& velocity = body.GetLinearVelocity();
    if (velocity.LengthSq() < SlowSpeedSq)
    {
        // With the default brake time the humvee must stay under a speed of 6 for half a second;
        // then both directions open, whichever was locked above.
        brakeTimer = std::max(brakeTimer - dt, 0.0f);
        if (brakeTimer <= 0.0f)
        {
            forwardAllowed = true;
            reverseAllowed = true;
        }
        return;
    }
    // A faster frame starts the wait again, and the direction of travel decides which way stays
    // open. In a nearly pure sideways slide, within 0.1, the permissions stay as they were.
    brakeTimer = brakeTime;
    const float along = velocity.Dot(owner->GetTransform().GetOrient().GetColumn(1));
    if (along > 0.1f)
    {
        forwardAllowed = true;
        reverseAllowed = false;
    }
    else if (along < -0.1f)
    {
        forwardAllowed = false;
        reverseAllowed = true;
    }
}

bool HumveeLogic::CheckHits(Vo::BodyRigid& body)
{
    const auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        owner->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    if (!collector)
        return true;
    bool scraped = false;
    for (const Vo::CollectedCollision& record : collector->GetRecords())
    {
        Hx::GameObject* other = record.other ? record.other->GetOwner() : nullptr;
        if (!other)
            continue;
        const auto* material = static_cast<Material*>(other->GetComponent(Material::ComponentId));
        if (material && material->materialId == DeadlyMaterial)
        {
            Explode();
            return false;
        }
        // The closing speed along the normal, which has to be of unit length here and for the
        // sliding speed below.
        const float impact = record.relativeVelocity.Dot(record.normal);
        if (impact > StaticWreckSpeed)
        {
            // At an impact of 40 a fixed object wrecks the humvee, while a loose body is passed
            // over without a hit or scrape sound; at 70 either wrecks it.
            const Vo::BodyRigid* otherBody = record.other->GetBody();
            const bool fixed = !otherBody || otherBody->IsKinematic();
            if (!fixed && impact <= DynamicWreckSpeed)
                continue;
            // The pieces fly on with the humvee's speed from before the hit.
            body.SetVelocity(record.linearVelocity);
            // Explode reads both velocities back from the body, so they have to be restored before
            // the call.
            body.SetAngularVelocity(record.angularVelocity);
            if (!fixed && other->GetComponent(CarLogic::ComponentId))
                if (Vo::IPlayerFeedback* feedback = Vo::IPlayerFeedback::GetInstance())
                    feedback->AwardAchievement(WreckedByCarAchievement);
            Explode();
            return false;
        }
        // What remains of the relative velocity without its normal part is the sliding speed;
        // above 6 it counts as a scrape.
        const float across = (record.relativeVelocity - record.normal * impact).Length();
        if (across / 3.0f > 2.0f)
        {
            scraped = true;
            if (!scrapePlaying)
                PostEvent(ScrapeEvent, owner);
            scrapePlaying = true;
        }
        if (impact > HitSoundSpeed)
            PostEvent(HitEvent, owner);
    }
    // The stop waits until the whole loop is done, because one scraping contact among many is
    // enough to keep the sound going.
    if (scrapePlaying && !scraped)
    {
        PostEvent(ScrapeStopEvent, owner);
        scrapePlaying = false;
    }
    return true;
}

void HumveeLogic::UpdateSkidSound(const Vo::ControllerCar& controller)
{
    bool sliding = false;
    for (int i = 0; i < 4 && i < controller.GetWheelCount(); ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = controller.GetWheel(i);
        // A wheel off the ground doesn't skid, and the margin under 1 keeps rounding in gripScale
        // from counting as a slide.
        if (wheel.contact && wheel.gripScale < 0.9999f)
        {
            sliding = true;
            break;
        }
    }
    if (sliding && !skidPlaying)
    {
        PostEvent(SkidEvent, owner);
        skidPlaying = true;
    }
    else if (!sliding && skidPlaying)
    {
        PostEvent(SkidStopEvent, owner);
        skidPlaying = false;
    }
}

void HumveeLogic::UpdateEngineParameter(const Vo::BodyRigid& body)
{
    // Twice the speed along the heading, mapped to about 0.1 to 1.1: at a speed of 10, e is 20 and
    // the parameter 0.5. From 25 upward it no longer rises.
    const float e = std::clamp(
        2.0f * std::fabs(owner->GetTransform().GetOrient().GetColumn(1).Dot(body.GetLinearVelocity())),
        0.125f, 50.0f);
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName(EngineParameter), e * 0.02f + 0.1f,
                            Hx::GhostEngine_::SoundObjectOf(owner));
}

void HumveeLogic::UpdateProximitySound(const Hx::Vec3& carPosition)
{
    if (!engineStarted)
    {
        PostEvent(EngineEvent, owner);
        engineStarted = true;
    }
    const bool near = (carPosition - owner->GetTransform().GetPos()).LengthSq() < NearDistanceSq;
    // Events go out when the 50-unit boundary is crossed, not on each frame spent inside or
    // outside.
    if (near && !nearPlaying)
        PostEvent(NearEvent, owner);
    else if (!near && nearPlaying)
        PostEvent(FarEvent, owner);
    nearPlaying = near;
}

void HumveeLogic::PostEvent(const char* name, const Hx::GameObject* on)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName(name, Hx::GhostEngine_::SoundObjectOf(on));
}

void HumveeLogic::OnPlayerReset(Hx::IMessage*)
{
    Remove();
}

// Explode calls this as its last step, since it reads the turret and the wheels until then.
// Callers return right after it.
void HumveeLogic::Remove()
{
    if (!owner)
        return;
    if (CarWheelLogic* wheels = Wheels())
        wheels->DestroyWheels();
    owner->DestroyChildren();
    owner->Destroy();
}

Hx::GameObject* HumveeLogic::PlacePiece(const char* blueprint, const Hx::Vec3& position,
                                        const Hx::Mtx33& orientation, const Hx::Vec3& velocity,
                                        const Hx::Vec3& angularVelocity)
{
    Hx::GameObject* piece = G::Factory->CreateObject(blueprint);
    if (!piece)
        return nullptr;
    Hx::Transform& transform = piece->GetTransform();
    transform.SetPos(position);
    transform.SetOrient(orientation);
    piece->Initialize(0);
    if (Vo::BodyRigid* pieceBody = HazardBody::Of(piece))
    {
        pieceBody->SetVelocity(velocity);
        pieceBody->SetPosition(position);
        pieceBody->SetSavedPosition(position);
        pieceBody->SetAngularVelocity(angularVelocity);
    }
    return piece;
}

void HumveeLogic::SpawnPiece(const char* blueprint, bool mirrored, const Hx::Vec3& velocity,
                             const Hx::Vec3& angularVelocity)
{
    Hx::GameObject* piece = G::Factory->CreateObject(blueprint);
    if (!piece)
        return;
    Hx::Transform& humvee = owner->GetTransform();
    Hx::Transform& transform = piece->GetTransform();
    // The blueprint's offset has to be read before SetPos overwrites it. Mirrored, (1, 2, 0.5)
    // becomes (-1, 2, 0.5); the orientation isn't mirrored.
    Hx::Vec3 offset = transform.GetLocalPos();
    if (mirrored)
        offset.x = -offset.x;
    const Hx::Vec3 position = humvee.GetPos() + humvee.GetOrient() * offset;
    transform.SetPos(position);
    transform.SetOrient(humvee.GetOrient() * transform.GetOrient());
    piece->Initialize(0);
    if (Vo::BodyRigid* pieceBody = HazardBody::Of(piece))
    {
        // Each piece draws its own random velocity on top of the shared one, so the pieces come
        // apart instead of flying as one block.
        pieceBody->SetVelocity(velocity + RandomVec3(-5.0f, 5.0f));
        pieceBody->SetPosition(position);
        pieceBody->SetSavedPosition(position);
        pieceBody->SetAngularVelocity(angularVelocity);
    }
}

// The wheel list empties as the humvee is wrecked, so a second request (another contact of
// the same frame, or the timer) finds nothing left to break.
void HumveeLogic::Explode()
{
    CarWheelLogic* wheels = Wheels();
    if (!owner || !G::Factory || !wheels || wheels->entries.empty())
        return;
    Hx::Transform& humvee = owner->GetTransform();
    const Hx::Vec3 position = humvee.GetPos();
    const Hx::Mtx33 orientation = humvee.GetOrient();
    if (Hx::GameObject* shockwave = G::Factory->CreateObject("ShardShockwave"))
    {
        shockwave->GetTransform().SetPos(position);
        shockwave->Initialize(0);
    }
    const Vo::BodyRigid* body = Body();
    // The pieces inherit the body's motion, or start without any when there is no body.
    const Hx::Vec3 velocity = body ? body->GetLinearVelocity() : Hx::Vec3();
    const Hx::Vec3 spin = body ? body->GetAngularVelocity() : Hx::Vec3();

    for (const auto& piece : WreckPieces)
        SpawnPiece(piece.blueprint, piece.mirrored, velocity, spin);

    Hx::GameObject* base = gunBase.getNonConst();
    Hx::GameObject* barrel = gun.getNonConst();
    // The turret pieces take the pose the turret and gun had when the humvee blew up; if either is
    // gone, neither piece is made.
    if (base && barrel)
    {
        const Hx::Mtx33 baseOrientation = orientation * base->GetTransform().GetOrient();
        PlacePiece("DeadGunHumveeBase", base->GetTransform().GetPos(), baseOrientation,
                   velocity + RandomVec3(-5.0f, 5.0f), spin);
        PlacePiece("DeadGunHumveeGun", barrel->GetTransform().GetPos(),
                   baseOrientation * barrel->GetTransform().GetOrient(), velocity + RandomVec3(-5.0f, 5.0f),
                   spin);
    }

    Hx::GameObject* lastTire = nullptr;
    if (const Vo::ControllerCar* controller = Controller())
    {
        // The controller and the wheel component keep separate lists, so the shorter one bounds
        // the index into both.
        const int count = std::min(controller->GetWheelCount(), static_cast<int>(wheels->entries.size()));
        for (int j = 0; j < count; ++j)
        {
            const Vo::ControllerCar::Wheel& wheel = controller->GetWheel(j);
            // The wheel's roll about its side axis is added to the body's spin below, so a tire
            // goes on turning as it flies off.
            const Hx::Mtx33 tireOrientation(wheel.forward, wheel.up, wheel.side);
            if (Hx::GameObject* tire =
                    PlacePiece("DeadGunHumveeTireL", wheels->GetWheelPosition(j), tireOrientation, velocity,
                               spin + wheel.side * wheel.angularSpeed))
                lastTire = tire;
        }
    }
    // The sound is posted on a tire because Remove destroys the humvee just below; with no tire
    // made there is no explosion sound.
    if (lastTire)
    {
        PostEvent(ExplosionEvent, lastTire);
        PostEvent(ExplosionEvent, lastTire);
    }
    Remove();
}
