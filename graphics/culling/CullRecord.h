#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

// One box of a culled static object: its render mesh's (kind 2) or its light's (kind 1),
// tied to that component's in-view flag by the tree's build.
struct CullRecord
{
    enum Kind : int
    {
        KindLight = 1,
        KindRenderMesh = 2,
    };

    float min[3] = {};
    float max[3] = {};
    bool* inView = nullptr;
    Hx::GameObjectHandle object;
    int kind = 0;
};

} // namespace Vo
