#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Hx
{
class GameObject;
}

namespace Vo
{

// What a chunk asks of the level editor: whether it is editing, what is selected, where its snap
// target's current end point lies in the world, to know the chunk's new objects and to move them
// as its own tools do. The editor installs itself here, as the levels cannot see the developer
// tools; without it those questions have no answer and objects are moved by their transforms.
class ChunkEditorHost
{
public:
    virtual ~ChunkEditorHost() = default;

    virtual bool IsEditing() const = 0;
    virtual std::vector<Hx::GameObjectHandle> SelectionSet() const = 0;
    virtual Hx::GameObjectHandle Primary() const = 0;
    virtual bool GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const = 0;
    // A chunk object the editor's cursor can pick, in the active layer.
    virtual void RegisterObject(const Hx::GameObjectHandle& object) = 0;
    // Resets the object's body and refreshes its collider where it now stands.
    virtual void MoveObject(Hx::GameObject& object, const Hx::Vec3& position,
                            const Hx::Mtx33& orientation) = 0;

    // The track generator lays its chunks with the editor's cursor, as a designer would: false
    // where there is no cursor to work (a race on a generated track).
    virtual bool HasCursor() const = 0;
    // The object becomes the primary selection, the selection set emptied.
    virtual void SelectObject(const Hx::GameObjectHandle& object) = 0;
    virtual void UseSelectionAsSnapTarget() = 0;
    virtual void SnapSelectionToTarget() = 0;
    // The object leaves the cursor's selection, snap target and pick list, and the active layer.
    virtual void ForgetObject(const Hx::GameObjectHandle& object) = 0;

    static ChunkEditorHost* Get() { return current; }
    static void Set(ChunkEditorHost* host) { current = host; }

private:
    static inline ChunkEditorHost* current = nullptr;
};

} // namespace Vo
