/*
 * Answers the chunk code's questions about the level editor by passing calls on to the editor
 * cursor's EditorLogic or to LevelEditor's static functions; it holds no state of its own. Calls
 * that change the cursor's selection, snap target or pick list ask HasCursor first and otherwise
 * do nothing. MoveObject needs no cursor, since it uses EditorLogic's static setters.
 */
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
    // Both iterators must come from the same set, which holds because GetSelectionSet returns a
    // reference. The copy runs in object-index order and leaves out the primary unless it is in
    // the set too.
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

bool EditorChunkHost::HasCursor() const
{
    // Outside the editor no cursor is made: its camera would take the race's place.
    return LevelEditor::IsEditorMode() || LevelEditor::HasViewerCursor();
}

void EditorChunkHost::RegisterObject(const Hx::GameObjectHandle& object)
{
    if (HasCursor())
        LevelEditor::RegisterObject(object, true);
}

void EditorChunkHost::SelectObject(const Hx::GameObjectHandle& object)
{
    if (EditorLogic* cursor = HasCursor() ? LevelEditor::GetViewerCursor() : nullptr)
        cursor->SelectObject(object);
}

void EditorChunkHost::UseSelectionAsSnapTarget()
{
    if (EditorLogic* cursor = HasCursor() ? LevelEditor::GetViewerCursor() : nullptr)
        cursor->UseSelectionAsSnapTarget();
}

void EditorChunkHost::SnapSelectionToTarget()
{
    if (EditorLogic* cursor = HasCursor() ? LevelEditor::GetViewerCursor() : nullptr)
        cursor->SnapSelectionToTarget();
}

void EditorChunkHost::ForgetObject(const Hx::GameObjectHandle& object)
{
    if (HasCursor())
        LevelEditor::ForgetObject(object, true);
}

void EditorChunkHost::MoveObject(Hx::GameObject& object, const Hx::Vec3& position,
                                 const Hx::Mtx33& orientation)
{
    // Position goes first, so until the second call the object stands at its new place with its
    // old orientation. Nothing is stored in the undo ring.
    EditorLogic::SetObjectPosition(position, &object);
    EditorLogic::SetObjectRotation(&object, orientation);
}

} // namespace Vo
