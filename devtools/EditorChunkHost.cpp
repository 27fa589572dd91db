#include "devtools/EditorChunkHost.h"

#include "devtools/EditorLogic.h"
#include "devtools/LevelEditor.h"

namespace Vo
{

bool EditorChunkHost::IsEditing() const
{
    return LevelEditor::IsEditorMode();
}

std::vector<Hx::GameObjectHandle> EditorChunkHost::SelectionSet() const
{
    const EditorLogic* cursor = LevelEditor::GetViewerCursor();
    return cursor ? std::vector<Hx::GameObjectHandle>(cursor->GetSelectionSet().begin(),
                                                      cursor->GetSelectionSet().end())
                  : std::vector<Hx::GameObjectHandle>();
}

Hx::GameObjectHandle EditorChunkHost::Primary() const
{
    const EditorLogic* cursor = LevelEditor::GetViewerCursor();
    return cursor ? cursor->GetPrimary() : Hx::GameObjectHandle();
}

bool EditorChunkHost::GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const
{
    const EditorLogic* cursor = LevelEditor::GetViewerCursor();
    return cursor && cursor->GetSnapTargetPoint(position, orientation);
}

} // namespace Vo
