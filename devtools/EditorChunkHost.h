#pragma once
#include "levels/autogen/ChunkEditorHost.h"

namespace Vo
{

// The level editor's answers to the chunk controllers: its cursor's selection and snap target.
class EditorChunkHost : public ChunkEditorHost
{
public:
    bool IsEditing() const override;
    std::vector<Hx::GameObjectHandle> SelectionSet() const override;
    Hx::GameObjectHandle Primary() const override;
    bool GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const override;
};

} // namespace Vo
