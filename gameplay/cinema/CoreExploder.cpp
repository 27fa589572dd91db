/*
 * Steps a building through its destruction, one event after another, on a clock that
 * StartExplosion sets to zero. VUpdate advances timer and RunStage compares it with the time set
 * for the current stage; the event then raises stage, so later frames wait for the next time.
 * Events spawn blueprints in the owner's frame, mostly through SpawnAtOffset, and pass shakes to
 * the current SpinFocusCamera. The spark handle holds first the climbing sparker that ClimbSpark
 * moves, later the one left at the eye. Collapse ends the sequence by spawning the debris and
 * destroying the owner.
 */
#include "gameplay/cinema/CoreExploder.h"

#include "gameplay/cinema/SpinFocusCamera.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cstdio>

namespace
{

// The building's layout: where the rings burst, the spark's climb and the eye.
constexpr float RingSide = 1.104f;
constexpr float RingHeights[] = {45.946f, 52.007f, 60.112f, 62.409f, 65.144f, 86.23f};
constexpr float ClimbHeight = 83.128f;
constexpr float ClimbBase = 5.976f;
constexpr float ClimbBendStart = 72.318f;
constexpr float ClimbBendEnd = 82.641f;
constexpr float ClimbSideLow = -11.136f;
constexpr float ClimbSideHigh = -6.741f;
// The same point where the climb ends: ClimbBase + ClimbHeight = 5.976 + 83.128 = 89.104, at side
// ClimbSideHigh. Change these together, or the spark jumps when the eye's sparker takes its place.
const Hx::Vec3 EyeSparkerOffset(0.0f, -6.741f, 89.104f);

constexpr const char* SparkerBlueprint = "CoreDeathSparker";
constexpr const char* RingBlueprint = "FireRing";
constexpr const char* EyeName = "coreeye";

struct DebrisRun
{
    const char* prefix;
    int count;
    int digits;
};

// In spawning order; each name is the prefix and its number with the given digits, or the
// prefix alone for a run of no count.
constexpr DebrisRun Debris[] = {{"DeadCoreBase", 0, 0}, {"DeadCore_A_", 9, 1},  {"DeadCore_B_", 7, 1},
                                {"DeadCore_C_", 15, 2}, {"DeadCore_D_", 8, 1},  {"DeadCore_E_", 19, 2},
                                {"DeadCore_F_", 5, 1},  {"CoreExplosion", 0, 0}};

constexpr float Pi = 3.14159265f;

Vo::BodyRigid* BodyOf(Hx::GameObject* object)
{
    return static_cast<Vo::BodyRigid*>(object->GetComponent(Vo::BodyRigid::ComponentId));
}

// The local point in the frame of that transform: position, orientation and scale.
Hx::Vec3 InFrame(const Hx::Vec3& position, const Hx::Mtx33& orient, const Hx::Vec3& scale,
                 const Hx::Vec3& local)
{
    return position + orient * (scale * local);
}

// Null without a graphics manager, without a current camera, or when that camera's object carries
// no SpinFocusCamera; VUpdate then holds everything, the clock included.
SpinFocusCamera* CurrentSpinCamera()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    return camera ? static_cast<SpinFocusCamera*>(camera->GetComponent(SpinFocusCamera::ComponentId))
                  : nullptr;
}

} // namespace

void CoreExploder::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&timeRing0, "TimeRing0", nullptr);
    visitor->VVisitFloat(&timeRing1, "TimeRing1", nullptr);
    visitor->VVisitFloat(&timeSmallRing0, "TimeSmallRing0", nullptr);
    visitor->VVisitFloat(&timeSmallRing1, "TimeSmallRing1", nullptr);
    visitor->VVisitFloat(&timeSmallRing2, "TimeSmallRing2", nullptr);
    visitor->VVisitFloat(&timeEye, "TimeEye", nullptr);
    visitor->VVisitFloat(&timeBuilding, "TimeBuilding", nullptr);
}

void CoreExploder::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on CoreExploder Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(timeRing0, "TimeRing0", "Float");
    stream->Serialize(timeRing1, "TimeRing1", "Float");
    stream->Serialize(timeSmallRing0, "TimeSmallRing0", "Float");
    stream->Serialize(timeSmallRing1, "TimeSmallRing1", "Float");
    stream->Serialize(timeSmallRing2, "TimeSmallRing2", "Float");
    stream->Serialize(timeEye, "TimeEye", "Float");
    stream->Serialize(timeBuilding, "TimeBuilding", "Float");
}

void CoreExploder::VInitialize(int)
{
    timer = 0.0f;
    stage = Waiting;
}

// Expects stage to be Waiting: it steps the stage instead of setting it, so a later call would
// skip an event and restart the clock. The events go on even if the sparker could not be created.
void CoreExploder::StartExplosion()
{
    ++stage;
    timer = 0.0f;
    if (Hx::GameObject* object = Create(SparkerBlueprint))
    {
        object->Initialize(0);
        spark = object->GetHandle();
    }
}

Hx::GameObject* CoreExploder::Create(const char* blueprint)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
    // One flag serves all blueprints, so only the first missing one is reported.
    if (!object && !missingReported)
    {
        missingReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "CoreExploder", "No blueprint [%s]; that piece is left out",
                       blueprint);
    }
    return object;
}

Hx::GameObject* CoreExploder::SpawnAtOffset(const char* blueprint, const Hx::Vec3& offset)
{
    Hx::GameObject* object = owner ? Create(blueprint) : nullptr;
    if (!object)
        return nullptr;
    Hx::Transform& frame = owner->GetTransform();
    const Hx::Mtx33 orient = frame.GetOrient();
    Hx::Transform& placed = object->GetTransform();
    // The blueprint's own position counts as an offset too. With the owner at (0, 100, 0),
    // unrotated and at scale 2, a blueprint at (1, 0, 0) and no further offset lands at (2, 100,
    // 0).
    const Hx::Vec3 world = InFrame(frame.GetPos(), orient, frame.GetScale(), placed.GetLocalPos() + offset);
    placed.SetPos(world);
    placed.SetOrient(orient * placed.GetOrient());
    placed.SetScale(frame.GetScale() * placed.GetScale());
    object->Initialize(0);
    if (Vo::BodyRigid* body = BodyOf(object))
    {
        body->SetPosition(world);
        body->SetSavedPosition(world);
    }
    return object;
}

void CoreExploder::VUpdate(float dt)
{
    SpinFocusCamera* camera = CurrentSpinCamera();
    if (!owner || !camera)
        return;
    timer += dt;
    RunStage(*camera);
    // The stage is read after RunStage: in the frame the eye falls it is already 7, so the new
    // sparker in the handle is not dragged along the climb.
    if (stage <= 6)
        ClimbSpark();
}

void CoreExploder::RunStage(SpinFocusCamera& camera)
{
    // No event resets timer, so the times are not gaps between events: with times of 2 and 5 the
    // second ring comes 3 after the first. If a long frame passes several times, their events
    // follow on successive frames.
    switch (stage)
    {
    case Waiting:
        if (Hx::Input_::GetKeyStateTriggered(Hx::key_U))
            StartExplosion();
        return;
    case 1:
        if (timer > timeRing0)
            Ring(0.02f, RingHeights[0], camera);
        return;
    case 2:
        if (timer > timeRing1)
            Ring(0.02f, RingHeights[1], camera);
        return;
    case 3:
        if (timer > timeSmallRing0)
            Ring(0.01f, RingHeights[2], camera);
        return;
    case 4:
        if (timer > timeSmallRing1)
        {
            Ring(0.01f, RingHeights[3], camera);
            BreakArms("CoreArmsUpper", "DeadCore_Claw0", "DeadCore_Claw1");
            BreakArms("CoreArmsLower", "DeadCore_Claw2", "DeadCore_Claw3");
        }
        return;
    case 5:
        if (timer > timeSmallRing2)
            Ring(0.01f, RingHeights[4], camera);
        return;
    case 6:
        if (timer > timeEye)
        {
            // Ring is not used here, so this burst adds no shake and the stage is raised
            // separately below.
            SpawnAtOffset(RingBlueprint, Hx::Vec3(0.0f, RingSide, RingHeights[5]));
            EyeFalls();
            ++stage;
        }
        return;
    case EyeFallen:
        // Repeated each frame, this keeps a faint tremor alive: RaiseShake takes the larger
        // amplitude, so it acts as a floor under the decaying shake.
        camera.RaiseShake(0.003f);
        if (timer > timeBuilding)
        {
            camera.RaiseShake(0.15f);
            Collapse();
        }
        return;
    default:
        return;
    }
}

void CoreExploder::Ring(float shake, float height, SpinFocusCamera& camera)
{
    camera.RaiseShake(shake);
    SpawnAtOffset(RingBlueprint, Hx::Vec3(0.0f, RingSide, height));
    ++stage;
}

void CoreExploder::BreakArms(const char* armsName, const char* claw, const char* otherClaw)
{
    Hx::GameObject* arms = G::Factory ? G::Factory->GetGameObject(armsName) : nullptr;
    if (!arms)
        return;
    // Two blueprints make four claws, each placed once as it is and once half a turn round the
    // arms' z axis. The arms go last because Claw reads their transform.
    Claw(*arms, claw, false);
    Claw(*arms, claw, true);
    Claw(*arms, otherClaw, false);
    Claw(*arms, otherClaw, true);
    G::Factory->DestroyGameObject(arms);
}

void CoreExploder::Claw(Hx::GameObject& arms, const char* blueprint, bool turned)
{
    Hx::GameObject* object = Create(blueprint);
    if (!object)
        return;
    Hx::Transform& frame = arms.GetTransform();
    const Hx::Vec3 origin = frame.GetPos();
    const Hx::Mtx33 orient = frame.GetOrient();
    Hx::Transform& placed = object->GetTransform();
    Hx::Vec3 local = placed.GetLocalPos();
    Hx::Mtx33 own = placed.GetOrient();
    if (turned)
    {
        // Negating x and y is the half turn for the position; the orientation gets the same turn,
        // still within the arms' frame.
        local = Hx::Vec3(-local.x, -local.y, local.z);
        own = Hx::Mtx33::RotateZ(Pi) * own;
    }
    const Hx::Vec3 world = InFrame(origin, orient, frame.GetScale(), local);
    placed.SetPos(world);
    placed.SetOrient(orient * own);
    placed.SetScale(frame.GetScale() * placed.GetScale());
    object->Initialize(0);
    if (Vo::BodyRigid* body = BodyOf(object))
    {
        const Hx::Vec3 offset = world - origin;
        body->SetPosition(world);
        body->SetSavedPosition(world);
        // The claw is thrown back towards the arms' origin and tumbles about a horizontal axis
        // square to the offset. An offset of (10, 0, 0) gives velocity (-5, 0, 0) and angular
        // velocity (0, -0.5, 0).
        body->SetVelocity(offset * -0.5f);
        body->SetAngularVelocity(offset.Cross(Hx::Vec3(0.0f, 0.0f, 0.05f)));
    }
}

void CoreExploder::EyeFalls()
{
    if (Hx::GameObject* eye = SpawnPiece("DeadCoreEye"))
        if (Vo::BodyRigid* body = BodyOf(eye))
        {
            const Hx::Mtx33& axes = eye->GetTransform().GetOrient();
            body->SetVelocity(axes.GetColumn(1) * -20.0f);
            body->SetAngularVelocity(axes.GetColumn(0) * 20.0f);
        }
    // The climbing spark has to go before the handle is reused, or nothing would be left to
    // destroy it by.
    DestroySpark();
    if (Hx::GameObject* sparker = SpawnAtOffset("CoreEyeSparker", EyeSparkerOffset))
    {
        // SpawnAtOffset has multiplied in the building's scale and initialised the object; the
        // scale goes back to one and Initialize runs again with it.
        sparker->GetTransform().SetScale(Hx::Vec3(1.0f, 1.0f, 1.0f));
        sparker->Initialize(0);
        spark = sparker->GetHandle();
    }
    if (Hx::GameObject* eye = G::Factory ? G::Factory->GetGameObject(EyeName) : nullptr)
        G::Factory->DestroyGameObject(eye);
}

void CoreExploder::Collapse()
{
    DestroySpark();
    char name[32];
    for (const DebrisRun& run : Debris)
    {
        if (run.count == 0)
        {
            SpawnPiece(run.prefix);
            continue;
        }
        for (int i = 0; i < run.count; ++i)
        {
            // The star takes digits as the zero-padded width: DeadCore_C_ with 2 digits gives
            // DeadCore_C_00 to DeadCore_C_14, DeadCore_A_ with 1 gives DeadCore_A_0 to
            // DeadCore_A_8.
            std::snprintf(name, sizeof name, "%s%0*d", run.prefix, run.digits, i);
            SpawnPiece(name);
        }
    }
    // Last of all, because SpawnAtOffset reads the owner's transform for each piece. Done then
    // keeps a further update from spawning the debris again.
    if (G::Factory)
        G::Factory->DestroyGameObject(owner);
    stage = Done;
}

void CoreExploder::ClimbSpark()
{
    Hx::GameObject* object = spark.getNonConst();
    if (!object)
        return;
    // The height grows evenly with time from 5.976 to 89.104, so halfway the spark is at 47.54. In
    // the bend the side follows the height: at 77.4795, the middle of it, side is -8.9385. A
    // timeEye of zero or less puts the spark at the top at once.
    const float fraction = timeEye > 0.0f ? timer / timeEye : 1.0f;
    const float h = fraction * ClimbHeight + ClimbBase;
    float side = ClimbSideLow;
    if (h > ClimbBendEnd)
        side = ClimbSideHigh;
    else if (h >= ClimbBendStart)
        side = ClimbSideLow +
               (h - ClimbBendStart) / (ClimbBendEnd - ClimbBendStart) * (ClimbSideHigh - ClimbSideLow);
    Hx::Transform& frame = owner->GetTransform();
    object->GetTransform().SetPos(
        InFrame(frame.GetPos(), frame.GetOrient(), frame.GetScale(), Hx::Vec3(0.0f, side, h)));
}

void CoreExploder::DestroySpark()
{
    if (Hx::GameObject* object = spark.getNonConst())
        G::Factory->DestroyGameObject(object);
    spark = Hx::GameObjectHandle();
}
