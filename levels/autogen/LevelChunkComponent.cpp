/*
 * Ties a controller object's live chunk objects to one chunk record and gives the level editor its
 * buttons, properties and debug drawing for that record. `chunk` points either at a record linked
 * through LinkChunk or at `ownChunk`, which EnsureChunk makes on demand, so the other methods
 * check it before use. Loading runs from file to record to objects: the record creates them, the
 * controller's transform places them, and the record's exit is copied to the controller's
 * RoadData. Editing runs the other way, from objects and snap target into the record, and
 * SaveChunk then writes the file.
 */
#include "levels/autogen/LevelChunkComponent.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/ChunkEditorHost.h"
#include "levels/autogen/LevelChunk.h"
#include "levels/autogen/RoadData.h"

#include <cstdio>

namespace Vo
{

// LevelChunk is only forward declared in the header, and the unique_ptr needs its full definition
// to delete a record. Both special members are therefore defined here, where LevelChunk.h is
// included.
LevelChunkComponent::LevelChunkComponent() = default;
LevelChunkComponent::~LevelChunkComponent() = default;

void LevelChunkComponent::VInitialize(int)
{
    // Only the pointer is cleared. An own record stays allocated until EnsureChunk replaces it or
    // the component dies.
    chunk = nullptr;
}

// A linked record wins; an own one is made only while `chunk` is null. The reference stays owned
// by the catalogue or by `ownChunk`, so callers must not delete it.
LevelChunk& LevelChunkComponent::EnsureChunk()
{
    if (!chunk)
    {
        ownChunk = std::make_unique<LevelChunk>();
        chunk = ownChunk.get();
    }
    return *chunk;
}

void LevelChunkComponent::DestroyObjects()
{
    if (!chunk)
        return;
    // A catalogue record is shared by every controller of its chunk and read by the next
    // generation: its bounds and checkpoint flag stay those of its file.
    const Hx::Vec3 low = chunk->boundsMin;
    const Hx::Vec3 high = chunk->boundsMax;
    const bool checkpoint = chunk->checkpoint;
    chunk->DestroyObjects(objects);
    // Only a linked record gets the three saved values back. The component's own record stays as
    // LevelChunk::DestroyObjects left it.
    if (chunk != ownChunk.get())
    {
        chunk->boundsMin = low;
        chunk->boundsMax = high;
        chunk->checkpoint = checkpoint;
    }
}

// Old objects go first, or the new ones would be created beside them. The new ones are then moved
// from their chunk-relative placements to where the controller stands.
void LevelChunkComponent::RebuildObjects()
{
    if (!objects.empty())
        DestroyObjects();
    if (!chunk || !owner)
        return;
    chunk->CreateObjects(objects);
    UpdateChunkObjects();
}

// Pushes the controller's transform out to the objects. VUpdate only draws, so whoever moves the
// controller has to call this afterwards.
void LevelChunkComponent::UpdateChunkObjects()
{
    if (!chunk || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    chunk->TransformObjects(transform.GetPos(), transform.GetOrient(), transform.GetScale(), objects);
}

// Copies the record's exit, still in the controller's own frame, into RoadData. ExitEndPoint is an
// index from 0, so the blueprint needs at least three end points; with fewer, SetSnapPointData
// warns and changes nothing.
void LevelChunkComponent::WriteExitEndPoint()
{
    auto* road =
        owner && chunk ? static_cast<RoadData*>(owner->GetComponent(RoadData::ComponentId)) : nullptr;
    if (road)
        road->SetSnapPointData(ExitEndPoint, chunk->endSnapPosition, chunk->endSnapOrientation);
}

// Null unlinks and leaves the name and the object list alone. When Load fails the record stays
// linked, but the exit end point keeps its former value.
void LevelChunkComponent::LinkChunk(LevelChunk* record)
{
    chunk = record;
    if (!chunk)
        return;
    chunkName = chunk->name;
    // The record's placements and bounds follow the instance that creates its objects next.
    chunk->DestroyObjects(objects);
    if (chunk->Load())
        WriteExitEndPoint();
}

// The reverse of UpdateChunkObjects: the placements are taken relative to the controller's present
// transform. A controller moved without its objects would therefore shift every placement.
void LevelChunkComponent::StoreEdited()
{
    if (chunk && owner)
        chunk->CaptureObjects(owner->GetTransform(), objects);
}

// The primary object is added to a copy of the selection, so the host's own set is untouched.
// Empty handles are skipped, and so is the controller, which must not become one of the objects it
// carries.
void LevelChunkComponent::AddSelection()
{
    const ChunkEditorHost* host = ChunkEditorHost::Get();
    if (!host || !owner)
        return;
    LevelChunk& record = EnsureChunk();
    std::vector<Hx::GameObjectHandle> selected = host->SelectionSet();
    selected.push_back(host->Primary());
    for (const Hx::GameObjectHandle& handle : selected)
        if (handle.get() && handle.get() != owner)
            record.AddObject(handle, owner->GetTransform(), objects);
}

// Makes no record when there is none, as there would be nothing to remove from. The handles go to
// RemoveObject unfiltered, including those of objects outside the chunk.
void LevelChunkComponent::RemoveSelection()
{
    const ChunkEditorHost* host = ChunkEditorHost::Get();
    if (!host || !chunk)
        return;
    std::vector<Hx::GameObjectHandle> selected = host->SelectionSet();
    selected.push_back(host->Primary());
    for (const Hx::GameObjectHandle& handle : selected)
        chunk->RemoveObject(handle, objects);
}

// Stores the editor's snap target as the chunk's exit. Only the record changes here; the
// controller's RoadData follows when WriteExitEndPoint next runs.
void LevelChunkComponent::SetEndSnap()
{
    if (!owner)
        return;
    LevelChunk& record = EnsureChunk();
    const ChunkEditorHost* host = ChunkEditorHost::Get();
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    if (!host || !host->GetSnapTargetPoint(position, orientation))
    {
        std::printf("ERROR: No snap point available.\n");
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 inverse = transform.GetOrient().Inverse();
    // Undoes the scale, rotate, move order of VUpdate's `place`, so the scale must not be zero on
    // any axis. With the controller unrotated at x = 10 and scale 2, a target at x = 30 gives (30
    // - 10) / 2 = 10, and 10 + 2 * 10 leads back to 30.
    record.endSnapPosition = (inverse * (position - transform.GetPos())) / transform.GetScale();
    record.endSnapOrientation = inverse * orientation;
    record.endSnapScale = Hx::Vec3(1.0f, 1.0f, 1.0f);
}

// Unlike SetEndSnap, this keeps the target's orientation as the host gives it, without turning it
// into the controller's frame. TestSnap hands its orientation over in the same way, so the two can
// be compared.
void LevelChunkComponent::AddOrientation()
{
    if (!chunk)
        return;
    const ChunkEditorHost* host = ChunkEditorHost::Get();
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    if (!host || !host->GetSnapTargetPoint(position, orientation))
    {
        std::printf("ERROR: No end point set to use as orientation reference!\n");
        return;
    }
    chunk->AddAllowedOrientation(orientation);
}

// Without a host or a snap target the test still runs, with the origin and an all-zero matrix, in
// which no element can count as set.
void LevelChunkComponent::TestSnap()
{
    if (!chunk)
    {
        std::printf("No chunk data to test with!\n");
        return;
    }
    Hx::Vec3 position(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 orientation(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (const ChunkEditorHost* host = ChunkEditorHost::Get();
        host && !host->GetSnapTargetPoint(position, orientation))
    {
        // Resets both values, so that nothing a failed query may have written reaches the test.
        position = Hx::Vec3(0.0f, 0.0f, 0.0f);
        orientation = Hx::Mtx33(0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    std::printf(chunk->IsPlacementValid(position, orientation) ? "Placement valid.\n"
                                                               : "Placement invalid!\n");
}

void LevelChunkComponent::VUpdate(float)
{
    const ChunkEditorHost* host = ChunkEditorHost::Get();
    if (!host || !host->IsEditing() || !chunk || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 origin = transform.GetPos();
    const Hx::Mtx33& rotation = transform.GetOrient();
    const Hx::Vec3& scale = transform.GetScale();
    // Scale first, then rotation, then the move, as in RoadData::InWorld. Unrotated at x = 5 with
    // scale 2, a local x of 1 lands at 7.
    const auto place = [&](const Hx::Vec3& local) { return origin + rotation * (scale * local); };

    DebugSetLineColor(Hx::Vec3(0.0f, 1.0f, 1.0f));
    // Handles and placements share an index, so a dead handle is skipped without shifting the
    // rest, and the loop stops at the shorter list.
    for (size_t i = 0; i < objects.size() && i < chunk->placements.size(); ++i)
        if (objects[i].get())
            DebugDrawLine(origin, place(chunk->placements[i].position));

    DebugSetShapeColor(Hx::Vec3(1.0f, 0.1f, 0.1f));
    DebugDrawCircle(place(chunk->endSnapPosition), (rotation * chunk->endSnapOrientation).GetColumn(1), 3.8f);

    DebugSetLineColor(Hx::Vec3(0.7f, 0.9f, 0.7f));
    const Hx::Vec3& low = chunk->boundsMin;
    const Hx::Vec3& high = chunk->boundsMax;
    // Bits 0, 1 and 2 of the index choose high or low for x, y and z: corner 5 (binary 101) is
    // high x, low y, high z. The loop below draws an edge only from the corner whose bit is clear,
    // so each of the 12 edges is drawn once.
    const auto corner = [&](int i)
    { return place(Hx::Vec3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z)); };
    // Each edge joins two corners that differ in one axis bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                DebugDrawLine(corner(i), corner(i | bit));
}

// The callbacks capture nothing and get the component back through the `data` pointer, so `this`
// must be passed with each. They look `chunk` up when called, because it can change or be null:
// getters then give 0 or false and setters do nothing.
void LevelChunkComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    using Self = LevelChunkComponent;
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->AddSelection(); }, "Add Selection", this,
                          nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->RemoveSelection(); }, "Remove Selection",
                          this, nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->DestroyObjects(); },
                          "Delete All Objects", this, nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->SetEndSnap(); }, "Set End Snap", this,
                          nullptr);
    // Edits the component's copy of the name. The record takes it over only in SaveChunk or
    // LoadChunk.
    visitor->VVisitString(&chunkName, "Chunk Name", nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->SaveChunk(); }, "Save Chunk", this,
                          nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->LoadChunk(); }, "Load Chunk", this,
                          nullptr);
    visitor->VVisitButton(
        [](void* data) { static_cast<Self*>(data)->StoreEdited(); }, "Store Edited", this,
        " help='If a child object is moved, scaled, or rotated, use this to store that change.' ");
    visitor->VVisitMathProperty(
        [](const void* value, void* data)
        {
            if (LevelChunk* record = static_cast<Self*>(data)->chunk)
                record->difficulty = *static_cast<const float*>(value);
        },
        [](void* value, void* data)
        {
            const LevelChunk* record = static_cast<Self*>(data)->chunk;
            *static_cast<float*>(value) = record ? record->difficulty : 0.0f;
        },
        3, "Difficulty", this, " min=0.0 max=1.0 step=0.01 ");
    // Switching the limit off also empties the list of allowed orientations, so switching it on
    // again does not bring the old ones back.
    visitor->VVisitMathProperty(
        [](const void* value, void* data)
        {
            if (LevelChunk* record = static_cast<Self*>(data)->chunk)
            {
                record->limitOrientation = *static_cast<const bool*>(value);
                if (!record->limitOrientation)
                    record->ClearAllowedOrientations();
            }
        },
        [](void* value, void* data)
        {
            const LevelChunk* record = static_cast<Self*>(data)->chunk;
            *static_cast<bool*>(value) = record && record->limitOrientation;
        },
        0, "Limit Orientation", this, nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->AddOrientation(); }, "Add Orientation",
                          this, nullptr);
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->TestSnap(); }, "Snap OK? test", this,
                          nullptr);
    // Read only: the flags follow the chunk's objects.
    visitor->VVisitMathProperty([](const void*, void*) {},
                                [](void* value, void* data)
                                {
                                    const LevelChunk* record = static_cast<Self*>(data)->chunk;
                                    *static_cast<bool*>(value) = record && record->checkpoint;
                                },
                                0, "Checkpoint?", this, " readonly=true ");
    visitor->VVisitMathProperty([](const void*, void*) {},
                                [](void* value, void* data)
                                {
                                    const LevelChunk* record = static_cast<Self*>(data)->chunk;
                                    *static_cast<bool*>(value) = record && record->start;
                                },
                                0, "Start?", this, " readonly=true ");
    visitor->VVisitMathProperty([](const void*, void*) {},
                                [](void* value, void* data)
                                {
                                    const LevelChunk* record = static_cast<Self*>(data)->chunk;
                                    *static_cast<bool*>(value) = record && record->finish;
                                },
                                0, "Finish?", this, " readonly=true ");
}

bool LevelChunkComponent::SaveChunk()
{
    if (!chunk || !owner)
    {
        std::printf("ERROR: No linked chunk data to save!\n");
        return false;
    }
    // The file path is built from the record's name, so the name must be set before Save. A
    // changed name writes to a different file: "Loop" goes to Levels/AutogenChunks/Loop.TzChunk.
    chunk->name = chunkName;
    return chunk->Save(objects, owner->GetTransform());
}

// The old objects are destroyed while the record still describes them, before Load replaces its
// contents. If Load fails, they are gone and the record already has the new name.
bool LevelChunkComponent::LoadChunk()
{
    if (chunk)
        chunk->DestroyObjects(objects);
    LevelChunk& record = EnsureChunk();
    record.name = chunkName;
    if (!record.Load())
        return false;
    RebuildObjects();
    WriteExitEndPoint();
    return true;
}

} // namespace Vo
