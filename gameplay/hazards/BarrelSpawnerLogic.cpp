/*
 * Releases barrels on a timer that counts up from minus a delay and allows a spawn once it is
 * above zero. In play mode VUpdate holds it at minus the first delay while the car is out of
 * reach, and SpawnBarrel sets it to minus the delay between barrels. The list holds the handles of
 * the barrels alive, and each barrel holds the spawner's handle, through which its destructor
 * calls RemoveBarrel and frees its place. Dev pause spawns nothing; it draws the reach and
 * refreshes the squared distance.
 */
#include "gameplay/hazards/BarrelSpawnerLogic.h"

#include "gamecore/CurrentCarName.h"
#include "gamecore/IDeveloperSelection.h"
#include "gameplay/hazards/BarrelLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
}

BarrelSpawnerLogic::~BarrelSpawnerLogic()
{
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
}

void BarrelSpawnerLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&triggerDistance, "trigger_dist_", TweakStep);
    visitor->VVisitFloat(&delayBetweenSpawns, "delay_between_spawns_", TweakStep);
    visitor->VVisitFloat(&delayBeforeFirstSpawn, "delay_before_first_spawn_", TweakStep);
    visitor->VVisitInt(&maxBarrels, "max_barrels_", TweakStep);
    visitor->VVisitFloat(&barrelSpinRate, "barrel_rot_vel_", TweakStep);
}

void BarrelSpawnerLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(triggerDistance, "trigger_dist_", "Float");
    stream->Serialize(delayBetweenSpawns, "delay_between_spawns_", "Float");
    stream->Serialize(delayBeforeFirstSpawn, "delay_before_first_spawn_", "Float");
    stream->Serialize(maxBarrels, "max_barrels_", "Integer");
    stream->Serialize(barrelSpinRate, "barrel_rot_vel_", "Float");
}

void BarrelSpawnerLogic::ReportOnce(const char* fault)
{
    // One flag serves all faults, so a spawner reports the first it meets and stays silent about
    // later ones.
    if (reported)
        return;
    reported = true;
    Debug::Warning(2, __FILE__, __LINE__, "BarrelSpawnerLogic", "spawner \"%s\": %s",
                   owner ? owner->GetBlueprintName().c_str() : "", fault);
}

void BarrelSpawnerLogic::VInitialize(int)
{
    if (maxBarrels < 0 || maxBarrels > MaxBarrelsLimit)
    {
        ReportOnce("\"max_barrels_\" must be 0 to 64; clamped");
        // 100 becomes 64 and -3 becomes 0; with 0 the spawner runs but releases nothing.
        maxBarrels = std::clamp(maxBarrels, 0, MaxBarrelsLimit);
    }
    // VUpdate compares squared distances, so this must be renewed whenever the trigger distance
    // changes; paused frames do so for edits made in the editor.
    triggerDistanceSq = triggerDistance * triggerDistance;
    timer = 0.0f;
    if (!subscribed)
    {
        subscribed = true;
        Hx::Message_System::GetInstance()->Subscribe(this, &BarrelSpawnerLogic::Reset,
                                                     Vo::PlayerResetAtCheckpointMessage::Id);
    }
}

void BarrelSpawnerLogic::VUpdate(float dt)
{
    const int mode = Hx::GameStateManager_::GetCurrentMode();
    if (mode == Hx::ActivationDevPause)
    {
        DrawReach();
        triggerDistanceSq = triggerDistance * triggerDistance;
        return;
    }
    if (mode != Hx::ActivationPlay || !owner || !G::Factory)
        return;
    if (Hx::GameObject* car = G::Factory->GetGameObject(Vo::CurrentCarName::Get()))
    {
        const float d2 = (owner->GetTransform().GetPos() - car->GetTransform().GetPos()).LengthSq();
        // Out of reach, the timer is set back frame after frame, so the first delay starts to run
        // when the car comes within reach. With a first delay of 2 and 3 between barrels, the
        // first leaves about 2 s after that and the second about 3 s later. Leaving the reach
        // brings back the first delay.
        if (d2 >= triggerDistanceSq)
            timer = -delayBeforeFirstSpawn;
        else if (timer > 0.0f)
            SpawnBarrel();
    }
    timer += dt;
}

// How near the car must come before barrels roll, shown round the spawner the editor's cursor
// has selected.
void BarrelSpawnerLogic::DrawReach() const
{
    const Vo::IDeveloperSelection* editor = Vo::IDeveloperSelection::GetInstance();
    if (!owner || !editor || !editor->VIsObjectSelected(owner->GetHandle()))
        return;
    const Hx::Vec3 at = owner->GetTransform().GetPos();
    DebugSetShapeColor(Hx::Vec3(0.8f, 0.8f, 0.8f));
    // Three circles across the world axes outline the sphere that the distance test uses.
    for (const Hx::Vec3& normal :
         {Hx::Vec3(1.0f, 0.0f, 0.0f), Hx::Vec3(0.0f, 1.0f, 0.0f), Hx::Vec3(0.0f, 0.0f, 1.0f)})
        DebugDrawCircle(at, normal, triggerDistance);
}

void BarrelSpawnerLogic::SpawnBarrel()
{
    // The timer is left above zero here, so a new barrel comes as soon as a place is free and the
    // car is in reach.
    if (static_cast<int>(barrels.size()) >= maxBarrels)
        return;
    Hx::GameObject* barrel = G::Factory->CreateObject("spike_barrel");
    if (!barrel)
        return;
    auto* logic = static_cast<BarrelLogic*>(barrel->GetComponent(BarrelLogic::ComponentId));
    if (!logic)
    {
        // Nothing would ever take it off the list: it would hold its place for good.
        ReportOnce("\"spike_barrel\" has no BarrelLogic; no barrels");
        barrel->Destroy();
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    const Hx::Mtx33& orientation = transform.GetOrient();
    const Hx::Vec3 launch = orientation.GetColumn(1) * -1.0f;
    // The barrel's destructor finds its way back to this list through the handle; without it the
    // place would stay taken.
    logic->spawner = owner->GetHandle();
    logic->spinRate = barrelSpinRate;
    // The line lies in the ground plane, so only X and Y of the launch axis count; an upright axis
    // leaves them without length and SetPath returns false.
    if (!logic->SetPath(position.x, position.y, launch.x, launch.y))
        ReportOnce("its second axis stands upright; its barrels do not steer");
    barrels.push_back(barrel->GetHandle());
    timer = -delayBetweenSpawns;

    // A quarter turn about the second axis: the barrel spins about its third axis, which lies
    // level when the spawner stands upright.
    Hx::Transform& barrelTransform = barrel->GetTransform();
    barrelTransform.SetPos(position);
    // For an unturned spawner the barrel's third axis becomes world X. A spin about +X rolls
    // toward -Y, which is the launch direction, so the axes here and the sign of the launch must
    // change together.
    barrelTransform.SetOrient(
        Hx::Mtx33(orientation.GetColumn(2) * -1.0f, orientation.GetColumn(1), orientation.GetColumn(0)));
    auto* ownMesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
    auto* barrelMesh = static_cast<RenderMesh*>(barrel->GetComponent(RenderMesh::ComponentId));
    if (ownMesh && barrelMesh)
        barrelMesh->color1 = ownMesh->color1;
    // Comes last, so the components start with the final place, turn and colour.
    barrel->Initialize(0);
}

void BarrelSpawnerLogic::RemoveBarrel(const Hx::GameObjectHandle& barrel)
{
    // A handle that is not in the list is no error: barrels destroyed by Reset are already off it.
    // Otherwise the last entry fills the gap, which spares shifting the rest.
    auto found = std::find(barrels.begin(), barrels.end(), barrel);
    if (found == barrels.end())
        return;
    *found = barrels.back();
    barrels.pop_back();
}

void BarrelSpawnerLogic::Reset(Hx::IMessage*)
{
    timer = -delayBeforeFirstSpawn;
    // Emptied first: the barrels' own farewells then find nothing to remove.
    std::vector<Hx::GameObjectHandle> gone;
    gone.swap(barrels);
    // The loop walks the local copy, while RemoveBarrel works on the member, so a barrel's
    // destructor cannot change the vector being walked. Handles whose barrel is already gone
    // resolve to null and are skipped.
    for (const Hx::GameObjectHandle& handle : gone)
        if (Hx::GameObject* barrel = handle.getNonConst())
            barrel->Destroy();
}
