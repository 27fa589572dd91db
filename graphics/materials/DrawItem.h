#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <string>

namespace Hx
{
class Component;
struct EffectResource;
} // namespace Hx

namespace Vo
{

class RenderMaterial;
struct MeshBatch;

// One entry of a pass queue: what one component draws in one pass with one material line.
struct DrawItem
{
    enum Kind
    {
        Kind_RenderMesh = 0,
        Kind_Light = 1,
    };

    // A handle that no longer resolves makes the item invisible.
    Hx::GameObjectHandle owner;
    int submesh = 0;
    int passLine = 0;
    // The position of this item's queue entry in its component's list.
    int ownerEntry = 0;
    int kind = Kind_RenderMesh;
    std::string groupKey;
    std::string batchKey;
    Hx::EffectResource* effect = nullptr;
    RenderMaterial* material = nullptr;
    MeshBatch* batch = nullptr;
    Hx::Component* component = nullptr;
};

} // namespace Vo
