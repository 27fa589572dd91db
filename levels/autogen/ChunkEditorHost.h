#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Vo
{

// What a chunk controller asks of the level editor: whether it is editing, what is selected and
// where its snap target's current end point lies in the world. The editor installs itself here,
// as the levels cannot see the developer tools; without it those questions have no answer.
class ChunkEditorHost
{
public:
    virtual ~ChunkEditorHost() = default;

    virtual bool IsEditing() const = 0;
    virtual std::vector<Hx::GameObjectHandle> SelectionSet() const = 0;
    virtual Hx::GameObjectHandle Primary() const = 0;
    virtual bool GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const = 0;

    static ChunkEditorHost* Get() { return current; }
    static void Set(ChunkEditorHost* host) { current = host; }

private:
    static inline ChunkEditorHost* current = nullptr;
};

} // namespace Vo
