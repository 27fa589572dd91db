#include "levels/autogen/LevelChunkComponent.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/LevelChunk.h"
#include "levels/autogen/RoadData.h"

#include <cstdio>

namespace Vo
{

LevelChunkComponent::LevelChunkComponent() = default;
LevelChunkComponent::~LevelChunkComponent() = default;

void LevelChunkComponent::VInitialize(int)
{
    chunk = nullptr;
}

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
    if (chunk)
        chunk->DestroyObjects(objects);
}

void LevelChunkComponent::RebuildObjects()
{
    if (!objects.empty() && chunk)
        chunk->DestroyObjects(objects);
    if (!chunk || !owner)
        return;
    chunk->CreateObjects(objects);
    UpdateChunkObjects();
}

void LevelChunkComponent::UpdateChunkObjects()
{
    if (!chunk || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    chunk->TransformObjects(transform.GetPos(), transform.GetOrient(), transform.GetScale(), objects);
}

void LevelChunkComponent::WriteExitEndPoint()
{
    auto* road =
        owner && chunk ? static_cast<RoadData*>(owner->GetComponent(RoadData::ComponentId)) : nullptr;
    if (road)
        road->SetSnapPointData(ExitEndPoint, chunk->endSnapPosition, chunk->endSnapOrientation);
}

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

void LevelChunkComponent::StoreEdited()
{
    if (chunk && owner)
        chunk->CaptureObjects(owner->GetTransform(), objects);
}

void LevelChunkComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    using Self = LevelChunkComponent;
    visitor->VVisitButton([](void* data) { static_cast<Self*>(data)->DestroyObjects(); },
                          "Delete All Objects", this, nullptr);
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
    chunk->name = chunkName;
    return chunk->Save(objects, owner->GetTransform());
}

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
