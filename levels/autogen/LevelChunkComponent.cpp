#include "levels/autogen/LevelChunkComponent.h"

#include "hexmoor/core/Debug.h"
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
