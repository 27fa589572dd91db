/*
 * Ends the car's run and leaves wreckage in its place. Heat, a hard reset, a fall and a fatal
 * collision each lead to Explode and then ReportDeath, so listeners hear of the death once the car
 * is already reset and marked wrecked. HandleCollisions turns the contact records gathered for the
 * car into sparks, sounds, shake and broken scenery, and asks IsKillCandidate whether a hit is
 * fatal. Spawned pieces are kept as handles in wreckObjects, which the next Explode empties before
 * adding its own.
 */
#include "vehicle/CarLogic.h"

#include "gamecore/CarDeathEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Material.h"
#include "graphics/components/ParticleEmitter.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerDeathMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/colliders/ColliderCylinder.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/CustomDeathSpeed.h"
#include "vehicle/DeadCarLogic.h"
#include "vehicle/ICarBreakable.h"
#include "vehicle/IChaseCamera.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <algorithm>
#include <cmath>

namespace
{

// The cause goes out as a plain int in both the event and the message, so renumbering a value
// changes what their receivers get.
enum DeathCause : int
{
    DeathHardReset = 1,
    DeathDeadlyMaterial = 2,
    DeathCrash = 3,
    DeathOverheat = 4,
    DeathFall = 5,
};

// "Material ID" values that the car reacts to.
constexpr int MaterialKills = 1;
// Objects of this material also kill by closeness: IsKillCandidate measures how near the wheels
// are to the cylinder's side, so even a slow touch can be fatal.
constexpr int MaterialDeadlyCylinder = 2;
constexpr int MaterialStreetlight = 3;
constexpr int MaterialScreen = 4;

constexpr int DownNotOutAchievement = 41;
// What the gap test answers when the car is not along the cylinder's side.
constexpr float NotAlongCylinder = 1200.0f;

Vo::BodyRigid* BodyOf(Hx::GameObject& object)
{
    // The unchecked cast relies on the lookup using the same class's id. A missing component comes
    // back as null, which callers test for.
    return static_cast<Vo::BodyRigid*>(object.GetComponent(Vo::BodyRigid::ComponentId));
}

Vo::ICarBreakable* BreakableOf(Hx::GameObject& object, int componentId)
{
    // The id can name different breaker components, so the cast goes to their shared interface and
    // gives null if the component is absent or does not implement it.
    return dynamic_cast<Vo::ICarBreakable*>(object.GetComponent(componentId));
}

} // namespace

void CarLogic::Overheat()
{
    Explode();
    ReportDeath(DeathOverheat);
}

void CarLogic::HardReset()
{
    Explode();
    ReportDeath(DeathHardReset);
}

// The event's listeners (save data, achievements) run before the level and the HUD hear of
// the death; the dispatcher deletes the event.
void CarLogic::ReportDeath(int cause)
{
    Debug::Verbose("[car] death, cause %d", cause);
    if (Vo::GameEventDispatcher* events = Vo::GameEventDispatcher::GetInstance())
        events->RaiseEvent(new Vo::CarDeathEvent(cause, this), true);
    Vo::PlayerDeathMessage message(cause);
    Hx::Message_System::GetInstance()->Send(&message);
}

// Down to -60 and back above -40 earns "Down, Not Out"; below -70 the car has fallen off the
// world.
void CarLogic::FallTest()
{
    if (!owner)
        return;
    const float z = owner->GetTransform().GetPos().z;
    // Between -60 and -40 the flag stays as it is. A car that sinks to -65 sets it, passes -50 on
    // the way up with no effect, and is rewarded at -39.
    if (z > -40.0f)
    {
        if (fellDeep)
        {
            fellDeep = false;
            if (Vo::IPlayerFeedback* tracking = Vo::IPlayerFeedback::GetInstance())
                tracking->AwardAchievement(DownNotOutAchievement);
        }
        return;
    }
    if (z < -60.0f)
        fellDeep = true;
    if (z < -70.0f)
    {
        // Explode also clears fellDeep, which was set a few lines up. Otherwise a car put back
        // above -40 would earn the achievement for a fatal fall.
        Explode();
        ReportDeath(DeathFall);
    }
}

void CarLogic::HandleCollisions()
{
    const Vo::CollisionInfoCollector* collector =
        owner ? static_cast<Vo::CollisionInfoCollector*>(
                    owner->GetComponent(Vo::CollisionInfoCollector::ComponentId))
              : nullptr;
    if (!collector)
        return;
    // Both flags span the whole pass over the records: one crash sound at most per call, and one
    // scraping contact is enough to keep the spark sound going.
    bool crashSounded = false;
    bool scraping = false;
    for (const Vo::CollectedCollision& record : collector->GetRecords())
    {
        Hx::GameObject* other = record.other ? record.other->GetOwner() : nullptr;
        if (!other)
        {
            // The report names its place once, however many frames bring such a record.
            Hx::ShowErrorBox("CarLogic", 2164, "How can the Base() function fail?");
            continue;
        }
        const Material* material = static_cast<Material*>(other->GetComponent(Material::ComponentId));
        const int materialId = material ? material->materialId : 0;
        Vo::BodyRigid* body = GetBody();
        if (materialId == MaterialKills)
        {
            if (body)
            {
                // The wreck pieces and tires copy the body's velocities, so the values stored with
                // the contact must be put back before Explode runs.
                body->SetVelocity(record.linearVelocity);
                body->SetAngularVelocity(record.angularVelocity);
            }
            Explode();
            ReportDeath(DeathDeadlyMaterial);
            // Explode has moved the car away, so the remaining contacts no longer concern it.
            break;
        }

        // Splits the relative velocity into a part along the normal and a part along the surface,
        // which holds for a normal of unit length. With velocity (6, 8, 20) and normal (0, 0, 1),
        // impact is 20 and scrape is 10, enough to pass the limit of 6 below.
        const float impact = record.relativeVelocity.Dot(record.normal);
        const float scrape = (record.relativeVelocity - record.normal * impact).Length();
        EmitSparks(record.point, record.normal, scrape);
        if (scrape / 3.0f >= 2.0f)
        {
            scraping = true;
            // sparksSounding outlives the call, so a long scrape starts the sound once instead of
            // every frame.
            if (!sparksSounding)
            {
                PlaySound(CarSoundRole::SparksStart);
                sparksSounding = true;
            }
            // Grows with the square of the speed: at 20 it is 400 * 0.002 = 0.8. Contacts add up,
            // so scraping in two places rumbles twice as hard.
            const float grind = body ? body->GetLinearVelocity().LengthSq() * 0.002f : 0.0f;
            rumbleLeftSum += grind;
            rumbleRightSum += grind;
        }
        if (Vo::IChaseCamera* chase = ChaseCamera())
            chase->AddShake(std::min(crashShakeMult * impact * (1.0f / 60.0f), crashShakeMax));

        bool killTest = true;
        if (materialId == MaterialScreen && impact > 15.0f)
        {
            if (Vo::ICarBreakable* screen = BreakableOf(*other, Hx::CID_ScreenBreaker))
                screen->VBreakByCar(record.point, record.linearVelocity);
        }
        else if (materialId == MaterialStreetlight && impact > 15.0f)
        {
            if (Vo::ICarBreakable* pole = BreakableOf(*other, Hx::CID_StreetlightBreaker))
                pole->VBreakByCar(record.point, record.linearVelocity);
            // The car drives on through the pole as if it had not been there.
            if (body)
            {
                body->SetVelocity(previousLinearVelocity);
                body->SetAngularVelocity(previousAngularVelocity);
            }
            // Applies to pole hits above 15. A slower touch skips this branch and goes through the
            // kill test like other objects.
            killTest = false;
        }

        // A hit taken on the wheels, the normal within about 45 degrees of the roof, is
        // survived however hard it is.
        if (killTest && IsKillCandidate(*other, materialId, impact) && body &&
            record.normal.Dot(body->GetOrientation().GetColumn(2)) < 0.7f)
        {
            // Copied because record refers into the collector's own data, and the crater is placed
            // after Explode has reset the car.
            const Hx::Vec3 point = record.point;
            const Hx::Vec3 normal = record.normal;
            Explode();
            // Must follow Explode, whose ClearWreck would destroy a crater that was already in
            // wreckObjects.
            SpawnCrater(point, normal);
            ReportDeath(DeathCrash);
            break;
        }

        if (!crashSounded && impact > 15.0f)
        {
            // The first record above 15 decides between the two sounds, and later ones in the same
            // pass stay silent.
            crashSounded = true;
            if (impact > 30.0f)
            {
                PlaySound(CarSoundRole::BigCrash);
                bigCrashStrength = impact;
                bigCrashTimer = 0.35f;
            }
            else
            {
                PlaySound(CarSoundRole::SmallCrash);
                smallCrashStrength = impact;
                smallCrashTimer = 0.25f;
            }
        }
    }
    // Any contact closes the wings.
    if (collector->GetCount() > 0)
        wings = false;
    // Reached after a fatal break as well. If the fatal pass was itself scraping, the stop sound
    // waits for the next call.
    if (sparksSounding && !scraping)
    {
        PlaySound(CarSoundRole::SparksStop);
        sparksSounding = false;
    }
}

// The first matching rule decides: open wings, then the object's own death speed, then the deadly
// cylinder, then loose bodies, then the general limit of 60. An impact of 25 against a plain
// static object is fatal with the wings open and survived with them closed. HandleCollisions
// closes the wings after its loop, so one pass judges its contacts with the wings as flown.
bool CarLogic::IsKillCandidate(Hx::GameObject& other, int materialId, float impact) const
{
    if (wings)
        return impact > 20.0f;
    if (const auto* custom =
            static_cast<Vo::CustomDeathSpeed*>(other.GetComponent(Vo::CustomDeathSpeed::ComponentId)))
        return impact > custom->deathSpeed;
    if (materialId == MaterialDeadlyCylinder)
        return std::fabs(impact) > 50.0f || WheelGapToCylinder(other) < 0.5f;
    // What the car knocks about never wrecks it.
    if (const Vo::BodyRigid* otherBody = BodyOf(other); otherBody && !otherBody->IsKinematic())
        return false;
    return impact > 60.0f;
}

// The sparks fly off the contact, the harder the faster the car scrapes along.
void CarLogic::EmitSparks(const Hx::Vec3& point, const Hx::Vec3& normal, float scrape)
{
    Hx::GameObject* sparks = sparksObject.getNonConst();
    auto* emitter =
        sparks ? static_cast<ParticleEmitter*>(sparks->GetComponent(ParticleEmitter::ComponentId)) : nullptr;
    if (!emitter)
        return;
    Hx::Transform& transform = sparks->GetTransform();
    // A single emitter serves every contact, moved to each in turn, so its world matrix is
    // recomputed below before it emits.
    transform.SetPos(point);
    const float length = normal.Length();
    // A zero normal would divide by zero, so the emitter keeps its last direction instead.
    if (length > 0.0f)
        emitter->direction = normal * (1.0f / length);
    // The weakest audible scrape, 6, gives a speed of 10. From a scrape of 45 upward it stays at
    // 75.
    emitter->speed = std::min(scrape / 3.0f, 15.0f) * 5.0f;
    transform.ComputeWorldMatrix();
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    unsigned room = 0;
    Vo::Particle* space = graphics->GetStagingSpace(room);
    graphics->AddStaged(ParticleEmitter::EmitParticles(*emitter, 0.015f, space, room));
}

void CarLogic::SpawnCrater(const Hx::Vec3& point, const Hx::Vec3& normal)
{
    Hx::GameObject* crater = G::Factory ? G::Factory->CreateObject("crater") : nullptr;
    if (!crater)
        return;
    wreckObjects.push_back(crater->GetHandle());
    Hx::Transform& transform = crater->GetTransform();
    transform.SetPos(point);
    crater->Initialize(0);
    // The cross product with world up gives a direction lying in the surface. It shrinks to
    // nothing on level floors and ceilings, hence the fixed axes below.
    const Hx::Vec3 across = Hx::Vec3(0.0f, 0.0f, 1.0f).Cross(normal);
    Hx::Vec3 x(1.0f, 0.0f, 0.0f);
    // The sign of normal.z keeps the frame right-handed: on a ceiling with normal (0, 0, -1), x
    // cross y is again (0, 0, -1).
    Hx::Vec3 y(0.0f, normal.z, 0.0f);
    if (across.Length() >= 0.01f)
    {
        x = across.Normalize();
        y = normal.Cross(x);
    }
    Hx::Mtx33 orientation(x, y, normal);
    // Turns the crater about its normal by a random share of a full circle, so that repeated
    // craters do not look alike.
    const float turn = static_cast<float>(Hx::Rand()) * (6.283184f / (Hx::RandMax + 1.0f));
    orientation.RotateLZThis(turn);
    transform.SetOrient(orientation);
}

void CarLogic::ClearWreck()
{
    // A handle whose object has already gone resolves to null and is skipped. The list is emptied
    // even without a factory.
    if (G::Factory)
        for (const Hx::GameObjectHandle& handle : wreckObjects)
            if (Hx::GameObject* object = handle.getNonConst())
                G::Factory->DestroyGameObject(object);
    wreckObjects.clear();
}

// The order matters: the old wreck goes first, then the new pieces spawn while the body still has
// the position and velocity of the crash, and after that the car is moved to the respawn point and
// put to sleep. Callers report the death afterwards.
void CarLogic::Explode()
{
    ClearWreck();
    if (Vo::TrickSystem2* tricks = GetTricks())
        tricks->ResetTricks();
    fellDeep = false;
    wings = false;
    boosting = false;
    wingsClosedSounded = true;
    SetMusicLayer(MusicWings, false);
    if (G::Factory && !explosionObjectName.empty() && owner)
        if (Hx::GameObject* explosion = G::Factory->CreateObject(explosionObjectName.c_str()))
        {
            wreckObjects.push_back(explosion->GetHandle());
            explosion->GetTransform().SetPos(owner->GetTransform().GetPos());
            explosion->Initialize(0);
        }
    Vo::IChaseCamera* chase = ChaseCamera();
    if (chase)
        chase->SetMode(Vo::IChaseCamera::ModeFrameWreck);

    Hx::GameObject* deadBody = deadCarBodyName.empty() ? nullptr : SpawnWreckPiece(deadCarBodyName);
    DeadCarLogic* sparks = nullptr;
    if (deadBody)
    {
        deadBody->NameObject("Dead Car Body");
        sparks = static_cast<DeadCarLogic*>(deadBody->GetComponent(DeadCarLogic::ComponentId));
        // The body counts as the first of its own pieces. Without a dead body there is no
        // DeadCarLogic to collect the gibs, but they still spawn and are framed by the camera.
        if (sparks)
            sparks->pieces.push_back(deadBody->GetHandle());
        if (chase)
            chase->AddFramingTarget(deadBody);
    }
    for (const std::string& name : deadCarGibNames)
        if (Hx::GameObject* gib = SpawnWreckPiece(name))
        {
            if (sparks)
                sparks->pieces.push_back(gib->GetHandle());
            if (chase)
                chase->AddFramingTarget(gib);
        }
    if (chase)
        chase->AddShake(explodeShakeAmount);

    PostNamedEvent(stopEngineSoundEventName);
    PlaySound(CarSoundRole::Explosion);
    if (deadBody)
        PlaySoundOn(CarSoundRole::Wreck, deadBody);
    SetMusicStates("wrecked");
    SpawnDeadTires();
    explosionRumbleTimer = 1.0f;
    heat = 0.0f;
    PlaceAtRespawnPoint();
    SleepCar(true);
    if (owner)
    {
        Hx::Transform& transform = owner->GetTransform();
        // Lowers the sleeping car 15 units below the point where PlaceAtRespawnPoint has just put
        // it.
        transform.SetPos(transform.GetLocalPos() - Hx::Vec3(0.0f, 0.0f, 15.0f));
    }
    // From the next ReadInput on, wings, resets, roll, pitch and yaw are ignored while this is
    // set.
    inputLocked = true;
    SetState(StateWrecked);
}

// Each wheel comes off at its mount, spinning on with the speed it had.
void CarLogic::SpawnDeadTires()
{
    const Vo::ControllerCar* controller = GetController();
    const Vo::BodyRigid* body = GetBody();
    if (!controller || !G::Factory || deadTiresName.empty())
        return;
    for (int i = 0; i < controller->GetWheelCount(); ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
        Hx::GameObject* tire = G::Factory->CreateObject(deadTiresName.c_str());
        // The same name is used for each wheel, so one failure ends the loop.
        if (!tire)
            return;
        wreckObjects.push_back(tire->GetHandle());
        tire->GetTransform().SetPos(wheel.mount);
        // With up on z, forward on y and side on x, up cross forward points along minus side, so
        // the negation keeps the frame right-handed.
        tire->GetTransform().SetOrient(Hx::Mtx33(wheel.up, wheel.forward, wheel.side * -1.0f));
        tire->Initialize(0);
        Vo::BodyRigid* tireBody = BodyOf(*tire);
        if (!tireBody || !body)
            continue;
        tireBody->SetVelocity(body->GetLinearVelocity());
        // The car's own rotation plus the wheel's spin about its axle.
        tireBody->SetAngularVelocity(body->GetAngularVelocity() + wheel.side * wheel.angularSpeed);
    }
}

// Builds one piece of the wreck where it sits on the car: the blueprint's own position and
// orientation are taken as relative to the car. Returns null without a factory, an owner or a
// created object.
Hx::GameObject* CarLogic::SpawnWreckPiece(const std::string& blueprint)
{
    Hx::GameObject* piece = G::Factory && owner ? G::Factory->CreateObject(blueprint.c_str()) : nullptr;
    if (!piece)
        return nullptr;
    wreckObjects.push_back(piece->GetHandle());
    Hx::Transform& car = owner->GetTransform();
    const Hx::Mtx33 orientation = car.GetOrient();
    Hx::Transform& transform = piece->GetTransform();
    // Read before SetPos overwrites it. For a car at (10, 0, 0) whose forward axis is (-1, 0, 0),
    // an offset of (0, 1, 0) ends up at (9, 0, 0).
    const Hx::Vec3 offset = transform.GetLocalPos();
    transform.SetOrient(orientation * transform.GetOrient());
    piece->Initialize(0);
    const Hx::Vec3 position = car.GetPos() + orientation * offset;
    transform.SetPos(position);
    const Vo::BodyRigid* body = GetBody();
    if (Vo::BodyRigid* pieceBody = BodyOf(*piece))
    {
        const Hx::Vec3 velocity = body ? body->GetLinearVelocity() : Hx::Vec3();
        // Random scatter and an upward push of 3 make the pieces fly apart instead of moving on as
        // one.
        pieceBody->SetVelocity(velocity + RandomVec3(-4.0f, 4.0f) + Hx::Vec3(0.0f, 0.0f, 3.0f));
        pieceBody->SetPosition(position);
        pieceBody->SetSavedPosition(position);
        pieceBody->SetAngularVelocity(body ? body->GetAngularVelocity() : Hx::Vec3());
    }
    return piece;
}

// Distance from the car's underside to the cylinder's side, negative inside it. The fallback of
// 1200 is far above the caller's limit of 0.5, so a car that is not alongside is never killed by
// closeness.
float CarLogic::WheelGapToCylinder(Hx::GameObject& other) const
{
    const Vo::ControllerCar* controller = GetController();
    const auto* cylinder =
        static_cast<Vo::ColliderCylinder*>(other.GetComponent(Vo::ColliderCylinder::ComponentId));
    if (!controller || !cylinder)
        return NotAlongCylinder;
    Hx::Vec3 wheels[4];
    const int count = std::min(controller->GetWheelCount(), 4);
    for (int i = 0; i < count; ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
        wheels[i] = wheel.mount + wheel.up * wheel.springLength;
    }
    // Relies on the wheel order: 0 and 1 form one axle, 2 and 3 the other.
    const Hx::Vec3 front = (wheels[0] + wheels[1]) * 0.5f;
    const Hx::Vec3 back = (wheels[2] + wheels[3]) * 0.5f;
    Hx::Transform& transform = other.GetTransform();
    const float height = transform.GetPos().z;
    if (front.z > height || back.z > height)
        return NotAlongCylinder;
    // In the cylinder's local space its axis is z, so height and distance from the axis can be
    // tested separately.
    const Hx::Mtx44 toLocal = transform.GetWorld().Inverse();
    const Hx::Vec3 a = toLocal * front;
    const Hx::Vec3 b = toLocal * back;
    const float halfHeight = cylinder->GetHalfHeight();
    if (std::fabs(a.z) > halfHeight || std::fabs(b.z) > halfHeight)
        return NotAlongCylinder;
    // A middle at x = 3, y = 4 is 5 from the axis. With radius 4.6 the gap is 0.4, fatal at scale
    // 1, but at scale 2 it becomes 0.8 in world units and is survived.
    const Hx::Vec3 middle = (a + b) * 0.5f;
    return (std::sqrt(middle.x * middle.x + middle.y * middle.y) - cylinder->GetRadius()) *
           transform.GetScaleX();
}
