/*
 * Turns steering, throttle and brake into impulses on one rigid body, once per pass, through the
 * wheel records. VUpdate runs its stages over the wheels in a fixed order: frames, ray casts,
 * spring forces, spring impulses, friction, and each stage reads what earlier ones stored in the
 * wheel. The casts set the contact flag that gates the later stages and count wheelsOnGround,
 * which picks the collision material and the way GetCarSpeed measures. VInitialize must have found
 * the body and collider first, and wheels come from the serialised list or from AddWheel.
 */
#include "vehicle/ControllerCar.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderAbstract.h"

#include <cmath>
#include <limits>

namespace Vo
{

namespace
{

// Kilometres per hour shown for one unit per second.
constexpr float SpeedDisplayFactor = 2.3338637f;

// u^2 + w^2 of the two impulses against their capacities. An impulse that meets no capacity
// (a wheel without load) makes it infinite: the callers turn that into no grip at all, where
// a plain division would give NaN and spread it into the body.
float EllipseMeasure(float drive, float side, float frontCapacity, float sideCapacity)
{
    float sum = 0.0f;
    const float impulses[2] = {drive, side};
    const float capacities[2] = {frontCapacity, sideCapacity};
    for (int i = 0; i < 2; ++i)
    {
        // Skipping a zero impulse keeps an unloaded wheel that transmits nothing at 0 instead of
        // infinity.
        if (impulses[i] == 0.0f)
            continue;
        // Written as a negated comparison so that a NaN capacity is caught along with zero and
        // negative ones.
        if (!(capacities[i] > 0.0f))
            return std::numeric_limits<float>::infinity();
        // A drive of 3 and a side of 4 against capacities of 5 each give 0.36 + 0.64 = 1, exactly
        // on the ellipse; above 1 the tyre cannot hold.
        const float u = impulses[i] / capacities[i];
        sum += u * u;
    }
    return sum;
}

// The factor that brings both impulses back onto the ellipse: a measure of 4 means twice the
// capacity and gives 0.5. The measure must not be 0; callers get here only after a test found it
// above 1.
float GripOf(float measure)
{
    return std::isinf(measure) ? 0.0f : 1.0f / std::sqrt(measure);
}

// A missing key returns false and leaves out untouched, so the field's default survives. Any
// nonzero integer counts as true.
bool ReadBool(const Hx::HexialValue* entry, const char* key, bool& out)
{
    const Hx::HexialValue* found = entry->findChild(key);
    if (!found)
        return false;
    out = found->getInteger() != 0;
    return true;
}

void ReadFloat(const Hx::HexialValue* entry, const char* key, float& out)
{
    if (const Hx::HexialValue* found = entry->findChild(key))
        out = found->getFloat();
}

void WriteFloat(Hx::HexialValue* entry, const char* key, float value)
{
    // When no child can be appended the key is left out, and reading it back then keeps the
    // default.
    if (Hx::HexialValue* child = entry->appendChild(Hx::HexialNull))
        child->assignFloat(value, key, "Float");
}

void WriteBool(Hx::HexialValue* entry, const char* key, bool value)
{
    if (Hx::HexialValue* child = entry->appendChild(Hx::HexialNull))
        child->assignBoolean(value, key, "Boolean");
}

} // namespace

// Expects a freshly added wheel: whatever the entry lacks stays at the wheel's defaults, and an
// entry that is no container changes nothing.
void ControllerCar::Wheel::Read(const Hx::HexialValue* entry)
{
    if (!entry || !entry->isContainer())
        return;
    ReadBool(entry, "Can Steer", canSteer);
    ReadFloat(entry, "Steer Factor", steerFactor);
    ReadBool(entry, "Is Drive Wheel", isDriveWheel);
    // A "Pos" that is no vector keeps the mount at the car's origin.
    Hx::ReadVec3Element(entry->getFirstChild(), "Pos", pos);
    ReadFloat(entry, "Brake Strength", brakeStrength);
    ReadFloat(entry, "Max Brake Strength", maxBrakeStrength);
    ReadFloat(entry, "Front Static Friction Coefficient", frontStaticFriction);
    ReadFloat(entry, "Front Kinetic Friction Coefficient", frontKineticFriction);
    ReadFloat(entry, "Side Static Friction Coefficient", sideStaticFriction);
    ReadFloat(entry, "Side Kinetic Friction Coefficient", sideKineticFriction);
}

// The keys must match those in Read letter for letter, since a key that Read does not find is
// silently passed over. Only settings are written; contact, spring and friction state is rebuilt
// by the passes.
void ControllerCar::Wheel::Write(Hx::HexialValue* entry) const
{
    WriteBool(entry, "Can Steer", canSteer);
    WriteBool(entry, "Is Drive Wheel", isDriveWheel);
    WriteFloat(entry, "Steer Factor", steerFactor);
    if (Hx::HexialValue* child = entry->appendChild(Hx::HexialNull))
        Hx::WriteVec3Element(child, pos, "Pos");
    WriteFloat(entry, "Brake Strength", brakeStrength);
    WriteFloat(entry, "Max Brake Strength", maxBrakeStrength);
    WriteFloat(entry, "Front Static Friction Coefficient", frontStaticFriction);
    WriteFloat(entry, "Front Kinetic Friction Coefficient", frontKineticFriction);
    WriteFloat(entry, "Side Static Friction Coefficient", sideStaticFriction);
    WriteFloat(entry, "Side Kinetic Friction Coefficient", sideKineticFriction);
}

// These labels are separate from the stream keys in VSerialize ("Spring Min" here, "Spring Minimum
// Length" there), so changing a label does not affect stored data. The per-wheel settings are not
// visited.
void ControllerCar::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&sideRollCoefficient, "Wheel Friction Side Roll Coef",
                         "help='how much roll is caused by side to side friction(1.0 = normal)'");
    visitor->VVisitFloat(&frontRollCoefficient, "Wheel Friction Front Roll Coef",
                         "help='how much roll is caused by Forward/backward friction(1.0 = normal)'");
    visitor->VVisitFloat(&wheelRadius, "Wheel Radius", nullptr);
    visitor->VVisitFloat(&springMinLength, "Spring Min",
                         "help='Distance after ray cast that suspension starts'");
    visitor->VVisitFloat(&springMaxLength, "Spring Max",
                         "help='Distance after ray cast that suspension ends'");
    visitor->VVisitFloat(&springRestLength, "Spring Rest",
                         "help='Distance after ray cast that suspension rest point is'");
    visitor->VVisitFloat(&springStrength, "Spring Strength", "help='spring constant'");
    visitor->VVisitFloat(&maxSpringForce, "Max Spring Force", "help='prevents crazyness'");
    visitor->VVisitFloat(&springDampingCompression, "Spring Damping Compression",
                         "help='damping when spring is being compressed'");
    visitor->VVisitFloat(&springDampingRelaxation, "Spring Damping Relaxation",
                         "help='damping when spring is being relaxed'");
    visitor->VVisitFloat(&forwardForceFactor, "Forward Force Factor",
                         "help='Force Multiplier for when driving forward'");
    visitor->VVisitFloat(&reverseForceFactor, "Reverse Force Factor",
                         "help='Force Multiplier for when driving in reverse'");
    visitor->VVisitFloat(&drivingRestitution, "Driving Restitution",
                         "help='restitution of collisions while at least one wheel is on the ground'");
    visitor->VVisitFloat(&rollingRestitution, "RollingRestitution",
                         "help='restitution of collisions while no wheels are on ground'");
    visitor->VVisitFloat(&drivingFriction, "Driving Friction",
                         "help='Friction of collisions while at least one wheel is on the ground'");
    visitor->VVisitFloat(&rollingFriction, "Rolling Friction",
                         "help='Friction of collisions while no wheels are on ground'");
}

void ControllerCar::VInitialize(int)
{
    // A missing body is not reported here; VUpdate then simply does nothing. Both pointers are
    // looked up once and kept, so they must outlive the passes that use them.
    body = owner ? static_cast<BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    collider = owner ? FindObjectCollider(owner) : nullptr;
    if (!collider)
        Hx::ShowErrorBox(__FILE__, __LINE__, "No Collider for Car Found");
    steering = 0.0f;
    throttle = 0.0f;
    brake = 0.0f;
    wheelsOnGround = 0;
}

void ControllerCar::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Version 0 is what VGetVersion reports. Data of another version is ignored whole, wheels
    // included, and the current values stay.
    if (version != 0)
        return;
    stream->Serialize(drivingRestitution, "Driving Restitution", "Float");
    stream->Serialize(rollingRestitution, "Rolling Restitution", "Float");
    stream->Serialize(drivingFriction, "Driving Friction", "Float");
    stream->Serialize(rollingFriction, "Rolling Friction", "Float");
    stream->Serialize(sideRollCoefficient, "Wheel Friction Side Roll Coefficient", "Float");
    stream->Serialize(frontRollCoefficient, "Wheel Friction Front Roll Coefficient", "Float");
    stream->Serialize(wheelRadius, "Wheel Radius", "Float");
    stream->Serialize(springMinLength, "Spring Minimum Length", "Float");
    stream->Serialize(springMaxLength, "Spring Maximum Length", "Float");
    stream->Serialize(springRestLength, "Spring Rest Length", "Float");
    stream->Serialize(springStrength, "Spring Strength", "Float");
    stream->Serialize(maxSpringForce, "Max Spring Force", "Float");
    stream->Serialize(springDampingCompression, "Spring Damping Compression", "Float");
    stream->Serialize(springDampingRelaxation, "Spring Damping Relaxation", "Float");
    stream->Serialize(forwardForceFactor, "Forward Force Factor", "Float");
    stream->Serialize(reverseForceFactor, "Reverse Force Factor", "Float");
    // The wheels must come after the floats: AddWheel copies springMaxLength into each new wheel,
    // so that value has to be read already.
    if (stream->IsWriting())
        WriteWheels(stream->GetCurrentValue());
    else
        ReadWheels(stream->GetCurrentValue());
}

// Data read a second time (a blueprint, then a level layer or an editor reload) replaces the
// wheels: appending would give the car a second set.
void ControllerCar::ReadWheels(Hx::HexialValue* component)
{
    if (!component || !component->isContainer())
        return;
    const Hx::HexialValue* list = component->findChild("Wheels");
    // Without a "Wheels" container the present wheels stay; an empty container removes them all.
    if (!list || !list->isContainer())
        return;
    wheels.clear();
    for (const Hx::HexialValue* entry = list->getFirstChild(); entry; entry = entry->getNext())
        AddWheel().Read(entry);
}

void ControllerCar::WriteWheels(Hx::HexialValue* component) const
{
    if (!component)
        return;
    Hx::HexialValue* list = component->appendChildOfType("Wheels");
    if (!list)
        return;
    // ReadWheels finds the list by this name, while the names of the entries inside it are not
    // checked on reading.
    list->setName("Wheels");
    list->setKind(Hx::HexialObject);
    for (const Wheel& wheel : wheels)
        if (Hx::HexialValue* entry = list->appendChildOfType("Wheel"))
        {
            entry->setName("Wheel");
            entry->setKind(Hx::HexialObject);
            wheel.Write(entry);
        }
}

void ControllerCar::SetSteering(float value)
{
    // The clamped value is multiplied by a wheel's steerFactor to give radians: 0.5 with a factor
    // of 0.6 turns the wheel by 0.3.
    steering = Clamp(value, -1.0f, 1.0f);
}

void ControllerCar::SetThrottle(float value)
{
    // The sign picks the force factor in ComputeWheelFriction: above 0 forwardForceFactor, below 0
    // reverseForceFactor.
    throttle = Clamp(value, -1.0f, 1.0f);
}

void ControllerCar::SetBrake(float value)
{
    // The friction step multiplies by 1 - brake, so a value outside 0 to 1 would reverse or
    // amplify the drive.
    brake = Clamp(value, 0.0f, 1.0f);
}

Hx::Mtx33 ControllerCar::GetWheelOrientation(int index) const
{
    const Wheel& wheel = GetWheel(index);
    // The axes are those of the last pass. Before the first one they are the defaults, which
    // together make the identity.
    return Hx::Mtx33(wheel.side, wheel.forward, wheel.up);
}

// The reference holds only until the next AddWheel or ReadWheels, since the vector may move its
// elements.
ControllerCar::Wheel& ControllerCar::AddWheel()
{
    Wheel& wheel = wheels.emplace_back();
    wheel.springLength = springMaxLength;
    return wheel;
}

void ControllerCar::VUpdate(float dt)
{
    // Without a collider (reported at initialisation) or a body there is no car to drive.
    if (!body || !collider)
        return;
    // All frames come first because GatherNearby needs every wheel's mount and up axis to build
    // its box.
    for (Wheel& wheel : wheels)
        UpdateWheelFrame(wheel);
    // CastWheel counts up from here, so the reset has to precede the casts. Without a physics
    // manager the casts find nothing and every wheel is treated as airborne.
    wheelsOnGround = 0;
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        GatherNearby(*physics);
    for (Wheel& wheel : wheels)
        CastWheel(wheel, dt);
    // Needs the final count of grounded wheels, hence after the last cast.
    UpdateCollisionMaterial();
    for (Wheel& wheel : wheels)
        if (wheel.contact)
            ComputeSpringForce(wheel);
    // All casts have read the body's velocity by now, so these impulses cannot influence another
    // wheel's damping in the same pass.
    for (Wheel& wheel : wheels)
        if (wheel.contact)
            ApplySpringImpulse(wheel, dt);
    // Computed after the spring impulses, so friction works on the velocity they leave. All wheels
    // are computed before the first is applied; otherwise a later wheel would see the earlier
    // one's push and the result would depend on wheel order.
    for (Wheel& wheel : wheels)
        if (wheel.contact)
            ComputeWheelFriction(wheel, dt);
    // A front wheel transmits friction only while the rear wheel on its side is down.
    const size_t count = wheels.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (!wheels[i].contact)
            continue;
        // Relies on the wheels being listed front pair first, with the same side two places on: of
        // four wheels, 0 looks at 2 and 1 at 3, while 2 and 3 have no partner and need only their
        // own contact.
        if (i + 2 < count && !wheels[i + 2].contact)
            continue;
        ApplyWheelFriction(wheels[i]);
    }
    // Damps the spin once per pass regardless of dt: 60 passes leave about 0.985^60 = 0.40 of it.
    if (wheelsOnGround >= 1)
        body->GetAngularVelocity() = body->GetAngularVelocity() * 0.985f;
}

void ControllerCar::UpdateWheelFrame(Wheel& wheel)
{
    const Hx::Mtx33& r = body->GetOrientation();
    const Hx::Vec3 s = owner ? owner->GetTransform().GetScale() : Hx::Vec3(1.0f);
    // The offset is scaled in the local frame before it is rotated, so the mounts follow the size
    // of the object.
    wheel.mount = body->GetPosition() + r * (wheel.pos * s);
    wheel.up = r.GetColumn(2);
    const float a = steering * wheel.steerFactor;
    const float c = std::cos(a);
    const float n = std::sin(a);
    // Steering turns the wheel about the car's up axis. At angle 0 side is local x and forward
    // local y; a positive angle swings forward towards -x, which is to the left.
    wheel.side = r * Hx::Vec3(c, n, 0.0f);
    wheel.forward = r * Hx::Vec3(-n, c, 0.0f);
}

Hx::Vec3 ControllerCar::BodyVelocityAt(const Hx::Vec3& point) const
{
    return body->GetPointVelocity(point);
}

Hx::Vec3 ControllerCar::WheelRay(const Wheel& wheel) const
{
    const float scaleZ = owner ? owner->GetTransform().GetScale().z : 1.0f;
    // The length is what a fully extended spring plus the tyre radius takes up: 0.6 + 0.35 = 0.95
    // with the defaults at scale 1.
    return wheel.up * (-(springMaxLength + wheelRadius) * scaleZ);
}

void ControllerCar::GatherNearby(PhysicsManager_& physics)
{
    // The box is seeded from the first wheel, which must exist.
    if (wheels.empty())
        return;
    Hx::AABB box{wheels[0].mount, wheels[0].mount};
    for (const Wheel& wheel : wheels)
    {
        const Hx::Vec3 end = wheel.mount + WheelRay(wheel);
        // The ends are sorted per axis because a tilted or overturned car can cast in any
        // direction, and the box needs its minimum corner first.
        box = box.Union(Hx::AABB{Min(wheel.mount, end), Max(wheel.mount, end)});
    }
    physics.GatherMovingColliders(box, nearby);
}

void ControllerCar::CastWheel(Wheel& wheel, float dt)
{
    const float reach = springMaxLength + wheelRadius;
    RayCastHit hit;
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    if (physics && physics->RayCastAmong(nearby, wheel.mount, WheelRay(wheel), collider, hit))
    {
        ++wheelsOnGround;
        // The hit is a fraction of the ray, so the length stays in unscaled units whatever the
        // object's height. With the defaults, t = 0.8 gives 0.95 * 0.8 - 0.35 = 0.41, while t =
        // 0.4 gives 0.03 and is raised to the minimum 0.1.
        wheel.springLength = Clamp(reach * hit.t - wheelRadius, springMinLength, springMaxLength);
        wheel.contactPoint = hit.point;
        wheel.contactNormal = hit.normal;
        wheel.contactObject = hit.collider ? hit.collider->GetOwner() : nullptr;
        wheel.contact = true;
        const BodyRigid* ground = hit.collider ? hit.collider->GetBody() : nullptr;
        // Ground without a body counts as motionless. On a moving one, springs and friction work
        // on the velocity relative to it, so a car can ride along.
        wheel.groundVelocity = ground ? ground->GetPointVelocity(hit.point) : Hx::Vec3();
        const float d = wheel.up.Dot(hit.normal);
        // Past about 84 degrees between the wheel's up axis and the normal, 1 / d would grow
        // without limit or turn negative. The factor is held at 10 and damping is switched off.
        if (d <= 0.1f)
        {
            wheel.normalFactor = 10.0f;
            wheel.compressionSpeed = 0.0f;
        }
        else
        {
            // Converts speed along the normal into speed along the spring: at 60 degrees d is 0.5
            // and the factor 2. Sinking onto level ground at 2 units per second gives -2.
            wheel.normalFactor = 1.0f / d;
            wheel.compressionSpeed =
                wheel.normalFactor * hit.normal.Dot(BodyVelocityAt(hit.point) - wheel.groundVelocity);
        }
        return;
    }
    // An airborne spring extends at five full lengths per second instead of snapping out: from 0.1
    // to 0.6 takes about 0.17 s with the defaults.
    wheel.springLength = Min(wheel.springLength + 5.0f * springMaxLength * dt, springMaxLength);
    // The spring force, impulses and contact point keep their last values, so readers must test
    // contact first. The sliding flag is kept too: a wheel that took off sliding lands sliding.
    wheel.contact = false;
    wheel.contactObject = nullptr;
    // The spin-down factors apply once per pass.
    if (wheel.isDriveWheel)
        wheel.angularSpeed = (wheel.angularSpeed - throttle * dt * 500.0f) * 0.99f;
    else
        wheel.angularSpeed *= 0.996f;
    // Takes off a share of the remaining spin, so it fades towards zero: full brake with dt 0.02
    // removes 0.002 of it.
    wheel.angularSpeed -= brake * wheel.angularSpeed * dt * 0.1f;
}

// The car's collider has a material of its own (made on first use and again after the
// collider re-reads its shared one), so the swap between driving and rolling values leaves
// every other collider of that material name alone.
void ControllerCar::UpdateCollisionMaterial()
{
    CollisionMaterial* material = collider->MakeMaterialOwn();
    // One grounded wheel is enough for the driving values. With the defaults the chassis then has
    // friction 0 and slides over what it touches, while a car off its wheels gets friction 1.
    if (wheelsOnGround != 0)
    {
        material->Friction = drivingFriction;
        material->Restitution = drivingRestitution;
    }
    else
    {
        material->Friction = rollingFriction;
        material->Restitution = rollingRestitution;
    }
}

float ControllerCar::ComputeSpringForce(Wheel& wheel) const
{
    if (!wheel.contact)
        return 0.0f;
    // Negative speed means compression, so the damping term adds to the force then and reduces it
    // while the spring extends.
    const float damping = wheel.compressionSpeed < 0.0f ? springDampingCompression : springDampingRelaxation;
    const float force =
        (springRestLength - wheel.springLength) * springStrength - damping * wheel.compressionSpeed;
    // Held at 0 from below because a spring may push the car up but not pull it down. With the
    // defaults, length 0.3 and speed -0.5 give 0.1 * 100 + 2.5 = 12.5. The stored value also sets
    // the tyre's load in ComputeWheelFriction.
    wheel.springForce = Clamp(force, 0.0f, maxSpringForce);
    return wheel.springForce;
}

void ControllerCar::ApplySpringImpulse(Wheel& wheel, float dt)
{
    if (!body || !wheel.contact)
        return;
    // The lever arm starts at the centre of mass, not at the body's position. Pushing along the
    // surface normal rather than the wheel's up axis keeps a tilted car from being shoved along
    // the ground by its springs.
    body->ApplyImpulse(wheel.contactPoint - body->GetWorldCenterOfMass(),
                       wheel.contactNormal * (wheel.springForce * dt));
}

// For a unit direction this is the speed gained at the point per unit of impulse. With inverse
// mass 0.5 and a push through the centre of mass it is 0.5, so cancelling a speed of 2 takes an
// impulse of 4. An immovable body gives 0, which is why callers test before dividing.
float ControllerCar::ImpulseDenominator(const Hx::Vec3& offset, const Hx::Vec3& direction) const
{
    const Hx::Vec3 turn = offset.Cross(direction);
    return body->GetInverseMass() * direction.LengthSq() + turn.Dot(body->GetWorldInverseInertia() * turn);
}

void ControllerCar::ComputeWheelFriction(Wheel& wheel, float dt) const
{
    const Hx::Vec3 r = wheel.contactPoint - body->GetWorldCenterOfMass();
    const Hx::Vec3 relative = BodyVelocityAt(wheel.contactPoint) - wheel.groundVelocity;
    const Hx::Vec3& n = wheel.contactNormal;
    // Removes the part of the rolling direction that points into or out of the surface, so that
    // friction acts along the ground.
    const Hx::Vec3 projected = wheel.forward - n * n.Dot(wheel.forward);
    // A degenerate normal, or a surface square to the wheel's rolling direction, gives no
    // direction to hold the wheel along: such a wheel transmits no friction.
    if (n.LengthSq() < 1e-12f || projected.LengthSq() < 1e-12f)
    {
        // The zero impulses make ApplyWheelFriction skip this wheel; its spin and sliding state
        // stay as they were.
        wheel.driveImpulse = 0.0f;
        wheel.sideImpulse = 0.0f;
        wheel.gripScale = 1.0f;
        return;
    }
    wheel.frictionForward = projected.Normalize();
    // Forward crossed with the normal points to the wheel's side: y cross z is x. Both are
    // perpendicular unit vectors, so the result needs no normalising.
    wheel.frictionSide = wheel.frictionForward.Cross(n);

    // Each wheel aims to cancel only a fifth of the sideways speed at its contact, because all
    // grounded wheels start from the same velocity and their impulses add up.
    const float sideDenominator = ImpulseDenominator(r, wheel.frictionSide);
    wheel.sideImpulse =
        sideDenominator > 0.0f ? -0.2f * wheel.frictionSide.Dot(relative) / sideDenominator : 0.0f;

    const float vf = wheel.frictionForward.Dot(relative);
    wheel.driveImpulse = 0.0f;
    // The throttle carries the sign and the factors stay positive: -1 with factor 5 and dt 0.02
    // gives -0.1.
    if (wheel.isDriveWheel && throttle != 0.0f)
        wheel.driveImpulse = throttle * dt * (throttle > 0.0f ? forwardForceFactor : reverseForceFactor);

    const float scaleZ = owner ? owner->GetTransform().GetScale().z : 1.0f;
    const float rollRadius = scaleZ * wheelRadius;
    // A grounded wheel rolls without slipping, which replaces any spin it picked up in the air: 7
    // units per second on a radius of 0.35 give -20 radians per second. A zero radius gives no
    // spin.
    wheel.angularSpeed = rollRadius != 0.0f ? -vf / rollRadius : 0.0f;

    if (brake != 0.0f)
    {
        const float forwardDenominator = ImpulseDenominator(r, wheel.frictionForward);
        // With brakeStrength 1 this is the impulse that would, acting alone, bring the forward
        // speed at the contact to zero.
        float stop = forwardDenominator > 0.0f ? -wheel.brakeStrength * vf / forwardDenominator : 0.0f;
        float b = brake;
        const float magnitude = std::fabs(stop);
        if (magnitude > wheel.maxBrakeStrength)
        {
            // The cap keeps the direction and weakens the visible locking in the same ratio: 400
            // against a maximum of 300 becomes 300, and b is 0.75 of the brake.
            stop *= wheel.maxBrakeStrength / magnitude;
            b = brake * wheel.maxBrakeStrength / magnitude;
        }
        wheel.driveImpulse *= 1.0f - brake;
        // The spin slows only where braking outweighs the remaining drive; b = 1 locks the wheel.
        // The comparison has to come before the two impulses are summed.
        if (std::fabs(stop) > std::fabs(wheel.driveImpulse))
            wheel.angularSpeed *= 1.0f - b;
        wheel.driveImpulse += stop;
    }

    // Grip grows with twice the spring force up to a load of 10, so spring force beyond 5 adds
    // none. Multiplying by dt below turns force limits into impulse limits.
    const float load = Clamp(2.0f * wheel.springForce, 0.0f, 10.0f);
    const float frontKinetic = wheel.frontKineticFriction * load * dt;
    const float sideKinetic = wheel.sideKineticFriction * load * dt;
    // The two states use different limits, which stops a tyre from flickering between them. With
    // the default coefficients, load 10 and dt 0.02 the static limit is 0.2 and the kinetic 0.16:
    // a side impulse of 0.18 is held by a gripping wheel but cut to 0.16 on a sliding one, which
    // grips again only at 0.16 or less.
    if (wheel.sliding)
    {
        const float measure =
            EllipseMeasure(wheel.driveImpulse, wheel.sideImpulse, frontKinetic, sideKinetic);
        if (measure > 1.0f)
        {
            // One factor for both impulses shortens the combined push without changing its
            // direction.
            wheel.gripScale = GripOf(measure);
            wheel.driveImpulse *= wheel.gripScale;
            wheel.sideImpulse *= wheel.gripScale;
        }
        else
        {
            wheel.gripScale = 1.0f;
            wheel.sliding = false;
        }
        // A sliding wheel also turns slower than the ground passes. A wheel that breaks loose
        // below gets this from the next pass on.
        wheel.angularSpeed *= wheel.gripScale;
        return;
    }
    const float measure =
        EllipseMeasure(wheel.driveImpulse, wheel.sideImpulse, wheel.frontStaticFriction * load * dt,
                       wheel.sideStaticFriction * load * dt);
    // Breaking loose is judged by the static limit but cut to the kinetic one: with the limits
    // above, a side impulse of 0.25 is scaled by 0.64 to 0.16.
    if (measure > 1.0f)
    {
        // u x static / kinetic is the impulse over the kinetic capacity.
        wheel.gripScale =
            GripOf(EllipseMeasure(wheel.driveImpulse, wheel.sideImpulse, frontKinetic, sideKinetic));
        wheel.driveImpulse *= wheel.gripScale;
        wheel.sideImpulse *= wheel.gripScale;
        wheel.sliding = true;
    }
    else
        wheel.gripScale = 1.0f;
}

void ControllerCar::ApplyWheelFriction(Wheel& wheel)
{
    const Hx::Vec3 r = wheel.contactPoint - body->GetWorldCenterOfMass();
    const Hx::Vec3& n = wheel.contactNormal;
    // The height of the contact relative to the centre of mass, measured along the normal and
    // negative below it. The roll coefficients scale this height: at 1 the impulse acts at the
    // contact, at 0 level with the centre of mass, where it does not tip the car. With d = -0.5
    // and a coefficient of 0.4 the point moves up by 0.3 to -0.2.
    const float d = n.Dot(r);
    if (wheel.driveImpulse != 0.0f)
        body->ApplyImpulse(r + n * (d * (frontRollCoefficient - 1.0f)),
                           wheel.frictionForward * wheel.driveImpulse);
    if (wheel.sideImpulse != 0.0f)
        body->ApplyImpulse(r + n * (d * (sideRollCoefficient - 1.0f)),
                           wheel.frictionSide * wheel.sideImpulse);
}

float ControllerCar::GetCarSpeed(Hx::Component* component)
{
    Hx::GameObject* object = component ? component->GetOwner() : nullptr;
    if (!object)
        return 0.0f;
    const auto* car = static_cast<ControllerCar*>(object->GetComponent(ComponentId));
    if (!car)
        return 0.0f;
    float speed = 0.0f;
    // With fewer than two wheels down the object's own velocity is measured in any direction;
    // otherwise only the body's speed along its forward axis counts, so sideways drift adds
    // nothing.
    if (car->wheelsOnGround < 2 || !car->body)
        speed = object->GetTransform().GetFakeVel().Length();
    else
        speed = car->body->GetLinearVelocity().Dot(car->body->GetOrientation().GetColumn(1));
    // A car being reset can carry a velocity that is not a number: it shows no speed.
    if (!std::isfinite(speed))
        return 0.0f;
    // Reversing shows as a positive speed: -10 units per second gives about 23.3.
    return Min(std::fabs(speed * SpeedDisplayFactor), 1e11f);
}

void ControllerCar::DebugDraw(float dt)
{
    for (const Wheel& wheel : wheels)
        DebugDrawWheel(wheel, dt);
}

void ControllerCar::DebugDrawWheel(const Wheel& wheel, float dt) const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    const float s = owner ? owner->GetTransform().GetScale().z : 1.0f;
    // Spring lengths are stored unscaled, so they take the object's height scale here to line up
    // with the cast ray.
    const auto along = [&](float length) { return wheel.mount - wheel.up * (length * s); };
    const auto point = [draw](const Hx::Vec3& colour, const Hx::Vec3& at)
    {
        draw->VSetShapeColor(colour);
        draw->VDrawPoint(at);
    };
    draw->VSetLineColor(Hx::Vec3(1.0f, 0.5f, 0.0f));
    draw->VDrawLine(wheel.mount, along(springMaxLength));
    point(Hx::Vec3(1.0f, 0.0f, 0.0f), wheel.mount);
    point(Hx::Vec3(1.0f, 0.7f, 0.0f), along(springMinLength));
    point(Hx::Vec3(1.0f, 0.7f, 0.0f), along(springMaxLength));
    point(Hx::Vec3(1.0f, 1.0f, 0.0f), along(springRestLength));
    const Hx::Vec3 centre = along(wheel.springLength);
    draw->VSetLineColor(Hx::Vec3(0.5f, 0.0f, 0.0f));
    draw->VDrawLine(centre, centre + wheel.side);
    draw->VSetLineColor(Hx::Vec3(0.0f, 0.5f, 0.0f));
    draw->VDrawLine(centre, centre + wheel.forward);
    // In the air the contact data is left over from the last touch and must not be drawn.
    if (!wheel.contact)
        return;
    point(Hx::Vec3(0.0f, 0.0f, 1.0f), wheel.contactPoint);
    draw->VSetLineColor(Hx::Vec3(0.1f, 0.1f, 1.0f));
    // The spring impulse and both friction impulses are drawn at the same 15 units per unit, so
    // their lines can be compared by length.
    draw->VDrawLine(wheel.contactPoint,
                    wheel.contactPoint + wheel.contactNormal * (wheel.springForce * dt * 15.0f));
    // Green at full grip, shifting to red as the ellipse cuts more: a scale of 0.25 gives (0.75,
    // 0.25, 0).
    const Hx::Vec3 grip(1.0f - wheel.gripScale, wheel.gripScale, 0.0f);
    const Hx::Vec3 sideEnd = wheel.contactPoint + wheel.frictionSide * (wheel.sideImpulse * 15.0f);
    point(Hx::Vec3(1.0f, 0.0f, 0.0f), sideEnd);
    draw->VSetLineColor(grip);
    draw->VDrawLine(wheel.contactPoint, sideEnd);
    // Shows the impulse after the cut, also for a front wheel whose friction VUpdate held back
    // because the rear wheel was up.
    const Hx::Vec3 driveEnd = wheel.contactPoint + wheel.frictionForward * (wheel.driveImpulse * 15.0f);
    point(Hx::Vec3(0.0f, 0.8f, 0.0f), driveEnd);
    draw->VSetLineColor(grip);
    draw->VDrawLine(wheel.contactPoint, driveEnd);
}

} // namespace Vo
