#pragma once
#include "levels/autogen/ChunkEditorHost.h"

namespace Vo
{

// The level editor's answers to the chunks: its cursor's selection, snap target and pick list,
// its object moves, and its snapping for the track generator.
class EditorChunkHost : public ChunkEditorHost
{
public:
    bool IsEditing() const override;
    std::vector<Hx::GameObjectHandle> SelectionSet() const override;
    Hx::GameObjectHandle Primary() const override;
    bool GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const override;
    void RegisterObject(const Hx::GameObjectHandle& object) override;
    void MoveObject(Hx::GameObject& object, const Hx::Vec3& position, const Hx::Mtx33& orientation) override;
    bool HasCursor() const override;
    void SelectObject(const Hx::GameObjectHandle& object) override;
    void UseSelectionAsSnapTarget() override;
    void SnapSelectionToTarget() override;
    void ForgetObject(const Hx::GameObjectHandle& object) override;
};

} // namespace Vo
