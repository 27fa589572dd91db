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

void EditorChunkHost::RegisterObject(const Hx::GameObjectHandle& object)
{
    // Outside the editor no cursor is made for them: its camera would take the race's place.
    if (LevelEditor::IsEditorMode() || LevelEditor::HasViewerCursor())
        LevelEditor::RegisterObject(object, true);
}

void EditorChunkHost::MoveObject(Hx::GameObject& object, const Hx::Vec3& position, const Hx::Mtx33& orientation)
{
    EditorLogic::SetObjectPosition(position, &object);
    EditorLogic::SetObjectRotation(&object, orientation);
}

} // namespace Vo
