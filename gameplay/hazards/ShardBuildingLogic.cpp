/*
 * Runs a building that wakes when the car comes near, flares as a warning and then fires its
 * shards one by one. VInitialize creates the pieces and Reset puts them back on the building in
 * the idle colour. VUpdate steps through the stages: Waiting tests the distance, Warning blends
 * the colours, and the firing stages count the shards through TryShot. The stage number doubles as
 * the shard index, so the firing stages have to stay consecutive and match the order of the
 * pieces. Once finished, the building does nothing more until a reset.
 */
#include "gameplay/hazards/ShardBuildingLogic.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "gamecore/IDeveloperSelection.h"
#include "gameplay/hazards/HazardBody.h"
#include "gameplay/hazards/ShardLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int DeveloperPause = 2;
constexpr float ShotInterval = 0.15f;
constexpr float SixtyDegrees = 1.0471975511965976f;
const float Sqrt2 = std::sqrt(2.0f);

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

ShardLogic* ShardOf(Hx::GameObject* object)
{
    return object ? static_cast<ShardLogic*>(object->GetComponent(ShardLogic::ComponentId)) : nullptr;
}

// A value in [-range, range); none for a range of 0 or less, where there is nothing to draw from.
float Spread(float range)
{
    // Phrased as a negation so that a range that is no number also gives 0.
    if (!(range > 0.0f))
        return 0.0f;
    // For a range of 2, a draw of 0 gives -2 and a draw half-way up gives 0.
    return -range + 2.0f * range * static_cast<float>(Hx::Rand()) / (static_cast<float>(Hx::RandMax) + 1.0f);
}

// Whether the blueprint's value (a "Float", or the "Float" items of a vector) differs from these
// by more than 0.001; a blueprint item that is missing counts as a difference.
bool Differs(const Hx::HexialValue* blueprint, const float* values, int count)
{
    // A value without children is a plain number, so it can match a single value but not a vector.
    if (!blueprint->hasChildren())
        return count != 1 || std::fabs(blueprint->getFloat() - values[0]) > 0.001f;
    const Hx::HexialValue* item = blueprint->getFirstChild();
    // A missing item returns from inside the loop, so item is not null when the loop steps on.
    // Children of other types are skipped, and Floats beyond count are not looked at.
    for (int i = 0; i < count; ++i, item = item->getNext())
    {
        while (item && item->getTypeName() != "Float")
            item = item->getNext();
        // The tolerance absorbs rounding: 1.0005 against 1.0 is unchanged, 1.002 is a change.
        if (!item || std::fabs(item->getFloat() - values[i]) > 0.001f)
            return true;
    }
    return false;
}
} // namespace

ShardBuildingLogic::~ShardBuildingLogic()
{
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
    // The building owns its pieces and takes them with it. A handle whose piece has already gone
    // gives null and is passed over.
    for (Hx::GameObjectHandle& piece : pieces)
        if (Hx::GameObject* object = piece.getNonConst(); object && G::Factory)
            G::Factory->DestroyGameObject(object);
}

void ShardBuildingLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The lambda captures nothing; it gets the building back from the untyped pointer passed along
    // with the label.
    visitor->VVisitButton([](void* building) { static_cast<ShardBuildingLogic*>(building)->Reset(); },
                          "Reset Trigger", this, nullptr);
    visitor->VVisitVec4(&idleColor, "IdleColor", 0, nullptr);
    visitor->VVisitVec4(&angryColor, "AngryColor", 0, nullptr);
    visitor->VVisitFloat(&shardSpeed, "ShardSpeed", " step = 0.05 min = 0.0");
    visitor->VVisitFloat(&shardRotationSpeed, "ShardRotSpeed", " step = 0.05 min = 0.0");
    visitor->VVisitFloat(&triggerDistance, "Trigger Distance", " step = 0.05 ");
    visitor->VVisitVec3(&triggerAreaOffset, "Trigger Offset", 0, nullptr);
    visitor->VVisitFloat(&distancePredictCoef, "Distance Predict Coef", " step = 0.05 min = 0.1 max = 10.0");
    visitor->VVisitFloat(&targetSpread, "Target Spread", " step = 0.05 min = 0.0 max = 100.0");
    visitor->VVisitBool(&usesLimitedTargetingArea, "Uses Limited Targeting Area", nullptr);
    visitor->VVisitVec3(&limitedTargetingAreaCenter, "LTA Center", 0, nullptr);
    visitor->VVisitFloat(&limitedTargetingAreaRadius, "LTA Radius", " step = 0.05 min = 0.2 ");
}

// These keys have to match the names in VSaveToLevelLayer, which writes the level's changes for
// this method to read. The labels in VReflect are separate: "ShardRotSpeed" there is "Shard
// Rotation Speed" here.
void ShardBuildingLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    Hx::SerializeVec4(idleColor, "Idle Color", stream);
    Hx::SerializeVec4(angryColor, "Angry Color", stream);
    stream->Serialize(shardSpeed, "Shard Speed", "Float");
    stream->Serialize(shardRotationSpeed, "Shard Rotation Speed", "Float");
    stream->Serialize(triggerDistance, "Trigger Distance", "Float");
    Hx::SerializeVec3(triggerAreaOffset, "Trigger Area Offset", stream);
    stream->Serialize(distancePredictCoef, "Distance Predict Coef", "Float");
    stream->Serialize(targetSpread, "Target Spread", "Float");
    stream->Serialize(usesLimitedTargetingArea, "Uses Limited Targeting Area", "Boolean");
    Hx::SerializeVec3(limitedTargetingAreaCenter, "Limited Targeting Area Center", stream);
    stream->Serialize(limitedTargetingAreaRadius, "Limited Targeting Area Radius", "Float");
}

// Only what the level changed from the blueprint is written, and only keys the blueprint has.
void ShardBuildingLogic::VSaveToLevelLayer(Hx::HexialValue* objectComponent,
                                           Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent || !blueprintComponent)
        return;
    // One row per saved key, with its values flattened to at most four floats so that one loop can
    // compare and write them. A new field needs a row here as well as a line in VSerialize.
    const struct
    {
        const char* name;
        const char* type;
        const float values[4];
        int count;
    } entries[] = {
        {"Idle Color", "Vector4", {idleColor.x, idleColor.y, idleColor.z, idleColor.w}, 4},
        {"Angry Color", "Vector4", {angryColor.x, angryColor.y, angryColor.z, angryColor.w}, 4},
        {"Shard Speed", "Float", {shardSpeed}, 1},
        {"Shard Rotation Speed", "Float", {shardRotationSpeed}, 1},
        {"Trigger Distance", "Float", {triggerDistance}, 1},
        {"Trigger Area Offset",
         "Vector3",
         {triggerAreaOffset.x, triggerAreaOffset.y, triggerAreaOffset.z},
         3},
        {"Distance Predict Coef", "Float", {distancePredictCoef}, 1},
        {"Target Spread", "Float", {targetSpread}, 1},
        {"Uses Limited Targeting Area", "Boolean", {usesLimitedTargetingArea ? 1.0f : 0.0f}, 1},
        {"Limited Targeting Area Center",
         "Vector3",
         {limitedTargetingAreaCenter.x, limitedTargetingAreaCenter.y, limitedTargetingAreaCenter.z},
         3},
        {"Limited Targeting Area Radius", "Float", {limitedTargetingAreaRadius}, 1},
    };
    for (const auto& entry : entries)
    {
        Hx::HexialValue* blueprint = blueprintComponent->findChild(entry.name);
        if (!blueprint)
            continue;
        // The flag is compared as a boolean, without the tolerance used for floats.
        if (std::strcmp(entry.type, "Boolean") == 0)
        {
            bool blueprintFlag = false;
            Hx::HexialValue* cursor = blueprint;
            Hx::HexialValue::readNext(cursor, blueprintFlag);
            if (blueprintFlag != usesLimitedTargetingArea)
                if (Hx::HexialValue* item = objectComponent->appendChild(Hx::HexialBoolean))
                    item->assignBoolean(usesLimitedTargetingArea, entry.name, "Boolean");
            continue;
        }
        if (!Differs(blueprint, entry.values, entry.count))
            continue;
        if (entry.count == 1)
        {
            if (Hx::HexialValue* item = objectComponent->appendChild(Hx::HexialFloat))
                item->assignFloat(entry.values[0], entry.name, "Float");
            continue;
        }
        // A vector becomes one child of its own type, named first and then filled with count
        // floats.
        if (Hx::HexialValue* item = objectComponent->appendChildOfType(entry.type))
        {
            item->setName(entry.name);
            item->writeFloats(entry.values, entry.count);
        }
    }
}

void ShardBuildingLogic::VInitialize(int arg)
{
    warned = false;
    if (arg != 0 || !G::Factory || !owner)
        return;
    stage = NotSetUp;
    for (int i = 0; i < PieceCount; ++i)
    {
        // A piece that still exists is kept, so initialising again fills the gaps without doubling
        // the ring.
        if (pieces[i].get())
            continue;
        Hx::GameObject* object = G::Factory->CreateObject(i < ShardCount ? "Shard" : "ShardCore");
        if (!object)
            continue;
        object->Initialize(0);
        pieces[i] = object->GetHandle();
        // Taken from a newly made shard, before PlacePieces turns it. A kept shard is skipped
        // above, since its orientation already includes the building's and its place on the ring.
        if (i < ShardCount)
            shardRestOrientation = object->GetTransform().GetOrient();
    }
    Reset();
    if (!subscribed)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &ShardBuildingLogic::OnPlayerReset,
                                                     Vo::PlayerResetAtCheckpointMessage::Id);
        subscribed = true;
    }
}

void ShardBuildingLogic::OnPlayerReset(Hx::IMessage*)
{
    Reset();
}

// Returns the building to Waiting from whatever stage it is in. Initialisation, the player reset,
// the developer's button and the first update of a building not yet set up all come through here.
void ShardBuildingLogic::Reset()
{
    stage = Waiting;
    timer = 0.0f;
    PlacePieces();
    for (Hx::GameObjectHandle& piece : pieces)
    {
        Hx::GameObject* object = piece.getNonConst();
        // A piece without a ShardLogic is still placed and recoloured.
        if (ShardLogic* shard = ShardOf(object))
            shard->Reset();
        if (RenderMesh* mesh = MeshOf(object))
            mesh->SetColor1(idleColor);
    }
    if (RenderMesh* mesh = MeshOf(owner))
        mesh->SetColor1(idleColor);
}

// The six shards stand on a ring of radius 0.6 at height 7 and the core at height 5, in the
// building's units; each shard is turned 60 degrees about its own Z axis from the one before.
void ShardBuildingLogic::PlacePieces()
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 base = transform.GetPos();
    const Hx::Mtx33 orientation = transform.GetOrient();
    const Hx::Vec3 scale = transform.GetScale();
    const Hx::Mtx33 turn = Hx::Mtx33::RotateZ(SixtyDegrees);
    const float cosine = std::cos(SixtyDegrees);
    const float sine = std::sin(SixtyDegrees);
    // A running copy: each shard adds its turn to it, and the stored rest orientation stays as the
    // start for the next placement.
    Hx::Mtx33 rest = shardRestOrientation;
    // (c, d) is the current shard's point on the ring. From (0, 0.6) the first 60 degree step
    // gives (-0.52, 0.3), still 0.6 from the centre.
    float c = 0.0f;
    float d = 0.6f;
    const float e = 7.0f;
    for (int k = 0; k < PieceCount; ++k)
    {
        Hx::GameObject* object = pieces[k].getNonConst();
        const bool core = k == ShardCount;
        // The shard's own turn is applied first and the building's orientation after it; the core
        // takes the building's alone.
        const Hx::Mtx33 pieceOrientation = core ? orientation : rest.Mult(orientation);
        const Hx::Vec3 position =
            base + orientation * (core ? Hx::Vec3(0.0f, 0.0f, 5.0f * scale.z)
                                       : Hx::Vec3(c * scale.x, d * scale.y, e * scale.z));
        // The ring moves on before the check for a missing object, so a lost shard leaves a gap
        // and the others keep their places.
        if (!core)
        {
            rest = rest.Mult(turn);
            // The new c is held back because the line for d still needs the old one.
            const float nextC = c * cosine - d * sine;
            d = c * sine + d * cosine;
            c = nextC;
        }
        if (!object)
            continue;
        Hx::Transform& pieceTransform = object->GetTransform();
        pieceTransform.SetScale(scale);
        pieceTransform.SetOrient(pieceOrientation);
        pieceTransform.SetPos(position);
        // The body is given the same pose as the transform, in both its current and its saved
        // position, so that the jump is not left as a difference between the two.
        if (Vo::BodyRigid* body = HazardBody::Of(object))
        {
            body->SetOrientation(Hx::Quat::FromMtx33(pieceOrientation));
            body->SetPosition(position);
            body->SetSavedPosition(position);
        }
    }
}

Hx::Vec3 ShardBuildingLogic::PickAreaPoint() const
{
    // The centre is an offset in world axes: turning or scaling the building does not move the
    // area. The method needs an owner.
    Hx::Vec3 point = owner->GetTransform().GetPos() + limitedTargetingAreaCenter;
    // Half the radius on each axis gives a square inside the circle that DrawAreas shows: a radius
    // of 10 allows 5 each way, so a corner lies about 7.1 from the centre. The height is left
    // alone, since TryShot looks for the ground itself.
    const float half = limitedTargetingAreaRadius * 0.5f;
    point.y += Spread(half);
    point.x += Spread(half);
    return point;
}

// Where the car wakes the building and, when limited, the area its shards aim at; shown while the
// developer has the building's bar open.
void ShardBuildingLogic::DrawAreas() const
{
    const Vo::IDeveloperSelection* editor = Vo::IDeveloperSelection::GetInstance();
    if (!editor || !editor->VIsObjectBarOpen(owner->GetHandle()))
        return;
    const Hx::Vec3 building = owner->GetTransform().GetPos();
    const Hx::Vec3 trigger = building + triggerAreaOffset;
    DebugSetShapeColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    // Three circles square to the axes outline the sphere that the distance test in VUpdate uses.
    for (const Hx::Vec3& normal :
         {Hx::Vec3(0.0f, 0.0f, 1.0f), Hx::Vec3(0.0f, 1.0f, 0.0f), Hx::Vec3(1.0f, 0.0f, 0.0f)})
        DebugDrawCircle(trigger, normal, triggerDistance);
    if (!usesLimitedTargetingArea)
        return;
    DebugSetShapeColor(Hx::Vec3(0.0f, 1.0f, 0.0f));
    DebugDrawCircle(building + limitedTargetingAreaCenter, Hx::Vec3(0.0f, 0.0f, 1.0f),
                    limitedTargetingAreaRadius);
}

void ShardBuildingLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    DrawAreas();
    // In this mode the stages and timers stand still. A waiting building places its pieces on each
    // update, so they follow it while it is moved; shards already launched are not pulled back.
    if (Hx::GameStateManager_::GetCurrentMode() == DeveloperPause)
    {
        if (stage == NotSetUp)
            stage = Waiting;
        if (stage == Waiting)
            PlacePieces();
        return;
    }
    // The pieces are set up on one update and the car is looked for from the next.
    if (stage == NotSetUp)
    {
        Reset();
        return;
    }
    if (stage == Waiting)
    {
        Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
        if (!car)
            return;
        const Hx::Vec3 centre = owner->GetTransform().GetPos() + triggerAreaOffset;
        if ((car->GetTransform().GetPos() - centre).LengthSq() < triggerDistance * triggerDistance)
        {
            stage = Warning;
            timer = 0.0f;
            // The loop stops before the core, which stays with the building. The shards are
            // launched here but get their targets later, one at a time, in TryShot.
            for (int k = 0; k < ShardCount; ++k)
                if (ShardLogic* shard = ShardOf(pieces[k].getNonConst()))
                    shard->Launch(shardSpeed, shardRotationSpeed);
        }
        // Cleared while waiting, so the next warning plays its sound again.
        warned = false;
        return;
    }
    if (stage == Warning)
    {
        Warn(dt);
        return;
    }
    // Each stage in this range stands for one shard: FiringFirst fires piece 0, the next stage
    // piece 1.
    if (stage >= FiringFirst && stage < Finished)
    {
        timer += dt;
        if (timer > ShotInterval)
        {
            // Restarted whether or not the shot succeeds, so a failed one waits a full interval.
            // With updates of 0.02 the timer passes 0.15 on the eighth, at 0.16.
            timer = 0.0f;
            TryShot(static_cast<int>(stage - FiringFirst));
        }
    }
}

// The ramp h = (sqrt 2 t - t^2) / (sqrt 2 - 1) rises past 1 to about 1.207 at t = 0.707 and
// settles on 1 at t = 1: the building flares before it turns plainly angry.
void ShardBuildingLogic::Warn(float dt)
{
    timer += dt;
    const float h = (Sqrt2 * timer - timer * timer) / (Sqrt2 - 1.0f);
    // While h is above 1 the idle colour's weight is negative and the blend overshoots the angry
    // colour: a channel going from 0.2 to 1.0 peaks at about 1.17.
    ShowColor(idleColor * (1.0f - h) + angryColor * h);
    // The flag limits the sound to once per warning, although this method runs on each update of
    // it.
    if (!warned)
    {
        warned = true;
        if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
            sound->PostEventByName("Play_Shard_Warning", Hx::GhostEngine_::SoundObjectOf(owner));
    }
    // The timer is zeroed for its next use as the interval between shots, so the first shot comes
    // one interval after the warning ends.
    if (timer >= 1.0f)
    {
        stage = FiringFirst;
        timer = 0.0f;
    }
}

void ShardBuildingLogic::ShowColor(const Hx::Vec4& color)
{
    if (RenderMesh* mesh = MeshOf(owner))
        mesh->SetColor1(color);
    for (Hx::GameObjectHandle& piece : pieces)
        if (RenderMesh* mesh = MeshOf(piece.getNonConst()))
            mesh->SetColor1(color);
}

// A shot aims at a point, finds the ground below it and fires the shard there; with no ground
// the shot waits for the next interval and a new aim.
void ShardBuildingLogic::TryShot(int shard)
{
    Hx::Vec3 aim;
    // The marker's sideways direction, world Y unless the shot aims at the car.
    Hx::Vec3 side(0.0f, 1.0f, 0.0f);
    if (usesLimitedTargetingArea)
        aim = PickAreaPoint();
    else
    {
        Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
        // Without a car the stage is unchanged, so the same shard tries again after the next
        // interval.
        if (!car)
            return;
        const Hx::Vec3 carPosition = car->GetTransform().GetPos();
        const float distance = (carPosition - owner->GetTransform().GetPos()).Length();
        // A shard that does not fly gives no time to lead the car by.
        const float lead = shardSpeed > 0.0f ? distance * distancePredictCoef / shardSpeed : 0.0f;
        // A car without a body is aimed at where it stands.
        const Vo::BodyRigid* body = HazardBody::Of(car);
        aim = carPosition + (body ? body->GetLinearVelocity() : Hx::Vec3()) * lead;
        aim.x += Spread(targetSpread);
        aim.y += Spread(targetSpread);
        side = car->GetTransform().GetOrient().GetColumn(1);
    }
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    Vo::RayCastHit hit;
    // The ray starts 30 units above the aim and ends 30 below it, so ground further away than that
    // counts as none.
    if (!physics ||
        !physics->RayCastStatic(aim + Hx::Vec3(0.0f, 0.0f, 30.0f), Hx::Vec3(0.0f, 0.0f, -60.0f), hit))
        return;
    const Hx::Vec3 normal = hit.normal;
    // Builds the marker's axes on the ground, with its Z along the normal. On flat ground with
    // side (0, 1, 0), across is (1, 0, 0) and the middle axis comes out as (0, 1, 0) again.
    const Hx::Vec3 across = side.Cross(normal);
    // Stays empty when no marker could be made; the shard is fired all the same.
    Hx::GameObjectHandle markerHandle;
    if (Hx::GameObject* marker = G::Factory->CreateObject("ShardTarget"))
    {
        marker->GetTransform().SetPos(hit.point);
        marker->GetTransform().SetOrient(Hx::Mtx33(across, normal.Cross(across), normal));
        marker->Initialize(0);
        markerHandle = marker->GetHandle();
    }
    if (ShardLogic* logic = ShardOf(pieces[shard].getNonConst()))
        logic->Fire(hit.point, normal, markerHandle);
    // Reached even when the shard itself is gone, so a lost piece costs one interval and does not
    // hold up the rest.
    ++stage;
}
