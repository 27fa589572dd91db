/*
 * Runs the editor cursor once a frame: VUpdate reads one triggered key and the pointer, draws the
 * overlays, then hands the input to the code for the current mode. Idle keys select, duplicate,
 * delete, undo, steer the camera and move the cursor, while box selection goes from armed to
 * dragging and back to idle. The selection is a primary handle plus a separate set, and both hold
 * handles that must be resolved before each use. Object moves go through SetObjectPosition and
 * SetObjectRotation, which keep transform, rigid body, collider and chunk objects in step.
 * StoreUndo has to run before a change, because it records the transforms as they are.
 */
#include "devtools/EditorLogic.h"

#include "devtools/LevelEditor.h"
#include "gameplay/cameras/FreeCameraLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/LevelChunkComponent.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderAbstract.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Handles can outlast their objects, so callers test the result for null before using it.
Hx::GameObject* Live(const Hx::GameObjectHandle& handle)
{
    return handle.getNonConst();
}

Hx::Factory_* Factory()
{
    return G::Factory;
}

// A chunk controller's objects follow it wherever the editor puts it.
void MoveChunkObjects(Hx::GameObject* object)
{
    if (auto* chunk =
            static_cast<Vo::LevelChunkComponent*>(object->GetComponent(Vo::LevelChunkComponent::ComponentId)))
        chunk->UpdateChunkObjects();
}

} // namespace

void EditorLogic::VInitialize(int arg)
{
    // Only the pass with argument 0 sets the cursor up; any other value leaves the state
    // untouched.
    if (arg)
        return;
    if (Hx::Factory_* factory = Factory())
    {
        if (Hx::GameObject* viewer = factory->CreateObject("ViewerCamera"))
        {
            viewer->Initialize(0);
            viewer->NameObject("ViewerCamera");
            // The handle is what VUpdate later compares with the active graphics camera. If the
            // blueprint is absent it stays unset, and VUpdate stops before any drawing or key
            // handling.
            camera = viewer->GetHandle();
            if (auto* cameraComponent = static_cast<Camera*>(viewer->GetComponent(Camera::ComponentId)))
                cameraComponent->Activate();
        }
        else
            Debug::Warning(3, __FILE__, __LINE__, "EditorLogic::VInitialize",
                           "No \"ViewerCamera\" blueprint: the editor cursor has no view to work in.");
    }
    primary = Hx::GameObjectHandle();
    selection.clear();
    mode = ModeIdle;
    tool = ToolNone;
    axisMask = 0;
    pivotMode = PivotCentre;
    turntable = false;
    moveOffset = Hx::Vec3();
    accumulatorA = accumulatorB = 0.0f;
    planeHeight = 0.0f;
    mouseX = mouseY = boxStartX = boxStartY = 0.0f;
    key = 0;
    undo = Vo::EditorUndoRing();
    SetColourRegister(0.0f, 0.0f, 0.0f, 0.0f);
    if (owner)
        owner->NameObject("EditorCursor");
}

// Nothing is read from the stream. Version 0, the one VGetVersion reports, passes silently and
// others are only logged.
void EditorLogic::VSerialize(Hx::IStream*, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on EditorLogic Serializing <%u>\n", version);
}

void EditorLogic::SetColourRegister(float r, float g, float b, float w)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = w;
}

Hx::GameObject* EditorLogic::CameraObject() const
{
    return Live(camera);
}

Camera* EditorLogic::CameraComponent() const
{
    Hx::GameObject* object = CameraObject();
    return object ? static_cast<Camera*>(object->GetComponent(Camera::ComponentId)) : nullptr;
}

FreeCameraLogic* EditorLogic::FreeCamera() const
{
    Hx::GameObject* object = CameraObject();
    return object ? static_cast<FreeCameraLogic*>(object->GetComponent(FreeCameraLogic::ComponentId))
                  : nullptr;
}

void EditorLogic::VUpdate(float)
{
    // Input is sampled before the camera test below, so key and pointer stay current even while
    // another camera has the view.
    key = Hx::Input_::GetFirstTriggeredKey();
    const Hx::Vec2 pointer = Hx::Input_::GetPointerPosition();
    mouseX = pointer.x;
    mouseY = pointer.y;

    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // The editor reacts only while its own camera is the one being rendered. With another camera
    // active, keys must not edit the level.
    if (!graphics || !CameraObject() || !(graphics->GetCameraObject() == camera))
        return;

    // Overlays come before the key handling, so they show the selection as it stood at the start
    // of this update.
    DrawOverlays();
    HandleAxisKeys();
    switch (mode)
    {
    case ModeIdle:
        HandleIdleKeys();
        break;
    case ModeTool:
        UpdateTools();
        // Tested after UpdateTools, so the pointer is freed in the same frame in which the tool
        // drops back to ToolNone.
        ConfinePointer(tool != ToolNone);
        break;
    case ModeBoxArmed:
        DrawBoxCrosshair();
        if (key == Hx::key_ESCAPE)
            mode = ModeIdle;
        else if (key == Hx::mouse_BUTTON1)
        {
            // The press fixes the first corner; the second is the live mouse position until the
            // button is released.
            mode = ModeBoxDragging;
            boxStartX = mouseX;
            boxStartY = mouseY;
        }
        break;
    case ModeBoxDragging:
        DrawBoxOutline();
        if (key == Hx::key_ESCAPE)
            mode = ModeIdle;
        else if (Hx::Input_::GetKeyStateReleased(Hx::mouse_BUTTON1))
        {
            // Escape is tested first, so a drag cancelled in the frame of the release selects
            // nothing.
            mode = ModeIdle;
            BoxSelect();
        }
        break;
    default:
        break;
    }
}

// Turns X, Y and Z into an axis mask with bits 1, 2 and 4, and cycles on repeated presses. The
// first press of X gives mask 1 in the global frame, the second keeps mask 1 in the local frame,
// and the third clears the mask and returns to global. Pressing a different axis starts that cycle
// again.
void EditorLogic::HandleAxisKeys()
{
    int keyMask = 0;
    if (key == Hx::key_X)
        keyMask = 1;
    else if (key == Hx::key_Y)
        keyMask = 2;
    else if (key == Hx::key_Z)
        keyMask = 4;
    if (keyMask == 0)
        return;
    // Shift inverts the choice into the other two axes: X gives 1 ^ 7 = 6, which is Y and Z.
    // Rotation is exempt and keeps its single axis.
    if (Hx::Input_::GetKeyState(Hx::key_SHIFT) && tool != ToolRotate)
        keyMask ^= 7;
    if (keyMask != axisMask)
    {
        axisMask = keyMask;
        globalFrame = true;
    }
    else if (globalFrame)
        globalFrame = false;
    else
    {
        axisMask = 0;
        globalFrame = true;
    }
}

// Clipping and hiding go together: a confined pointer is also invisible, and releasing it shows it
// again.
void EditorLogic::ConfinePointer(bool confine) const
{
    Hx::Window_* window = Hx::Window_::GetInstance();
    if (!window)
        return;
    if (confine)
        window->ClipCursorToWindow();
    else
        window->ReleaseCursor();
    window->ShowCursor(!confine);
}

// Moves the free camera's pivot to the 3D cursor. The view turns towards it only while pivotFlag
// is off; otherwise just the pivot changes.
void EditorLogic::FacePivot()
{
    FreeCameraLogic* free = FreeCamera();
    if (!free || !owner)
        return;
    free->pivot = owner->GetTransform().GetPos();
    if (!free->pivotFlag)
        free->LookAtPivot();
}

// Handles one frame of input in ModeIdle. Shift is tested before control and control before alt,
// so the first one held claims the frame and plain keys are reached only with none held. A camera
// drag confines the pointer, and the final branch frees it once no modifier is held and no plain
// key is handled. Keys left alone here still reach UpdateTools.
void EditorLogic::HandleIdleKeys()
{
    using Hx::Input_;
    const bool shift = Input_::GetKeyState(Hx::key_SHIFT);
    const bool ctrl = Input_::GetKeyState(Hx::key_CONTROL);
    const bool alt = Input_::GetKeyState(Hx::key_ALT);
    const bool leftHeld = Input_::GetKeyState(Hx::mouse_BUTTON1);
    bool runTools = true;

    if (shift)
    {
        if (leftHeld)
        {
            if (FreeCameraLogic* free = FreeCamera())
                free->TrackWithMouse();
            ConfinePointer(true);
        }
        else if (key == Hx::key_S)
        {
            if (Live(primary) && owner)
            {
                // The working plane takes the cursor's new height, so the two stay level after the
                // jump.
                const Hx::Vec3 centre = GetSelectionCentre();
                owner->GetTransform().SetPos(centre);
                planeHeight = centre.z;
            }
            // Cleared even when nothing was moved, so that this S press is never passed on to
            // UpdateTools.
            runTools = false;
        }
        else if (key == Hx::key_D)
        {
            DuplicateSelection();
            // The key is rewritten so that UpdateTools, called at the end of this same frame, sees
            // G instead of D and acts on the fresh copies.
            key = Hx::key_G;
        }
        else if (key == Hx::mouse_BUTTON2)
            ToggleObjectAtMouse();
        else if (key == Hx::key_TAB)
            Vo::LevelEditor::CloseAllObjectBars();
    }
    else if (ctrl)
    {
        if (leftHeld)
        {
            if (FreeCameraLogic* free = FreeCamera())
                free->DollyToPivot();
            ConfinePointer(true);
        }
        else if (key == Hx::key_S || key == Hx::key_R)
        {
            if (Hx::GameObject* object = Live(primary); object && owner)
            {
                // Stored before either setter runs, so the record holds the old transform.
                StoreUndo();
                if (key == Hx::key_S)
                    SetObjectPosition(owner->GetTransform().GetPos(), object);
                else
                    SetObjectRotation(object, owner->GetTransform().GetWorldOrient());
            }
            runTools = false;
        }
        else if (key == Hx::key_Z)
        {
            // The present transforms are stored as an action of their own. The first Undo
            // therefore puts back only what is already there, and the second reaches the earlier
            // action.
            StoreUndo();
            Undo();
            Undo();
        }
        else if (key == Hx::key_Y)
            Redo();
        else if (key == Hx::key_C)
            CopyMeshColour();
        else if (key == Hx::key_V)
            PasteMeshColour();
        else if (key == Hx::key_B)
            PasteMeshAlpha();
    }
    else if (alt)
    {
        if (leftHeld)
        {
            if (FreeCameraLogic* free = FreeCamera())
                free->TumbleAroundPivot();
            ConfinePointer(true);
        }
        else if (key == Hx::key_C)
            CopyLightColour();
        else if (key == Hx::key_V)
            PasteLightColour();
        else if (key == Hx::key_B)
            PasteLightAlpha();
    }
    else if (key == Hx::key_DELETE)
        DeleteSelection();
    else if (key == Hx::mouse_BUTTON2)
        SelectObjectAtMouse();
    else if (key == Hx::mouse_BUTTON1)
    {
        if (Hx::Window_* window = Hx::Window_::GetInstance())
            window->ShowCursor(true);
        PlaceCursorAtMouse();
    }
    else if (Input_::GetKeyState(Hx::key_Z))
        AdjustPlaneHeight();
    else if (key == Hx::key_TAB)
        OpenOrCloseBars();
    else if (key == Hx::key_J)
        NextSnapTargetPoint();
    else if (key == Hx::key_K)
    {
        // The snap moves the selection, so its old place has to be recorded first.
        StoreUndo();
        SnapSelectionToTarget();
    }
    else if (key == Hx::key_C)
        FacePivot();
    else if (key == Hx::key_B)
    {
        // The corner set here is provisional, since the mouse press in ModeBoxArmed overwrites it.
        // runTools is cleared so that B is not also handed to UpdateTools.
        mode = ModeBoxArmed;
        boxStartX = mouseX;
        boxStartY = mouseY;
        runTools = false;
    }
    else if (key == Hx::key_COMMA)
        pivotMode = PivotCentre;
    else if (key == Hx::key_PERIOD)
        pivotMode = PivotCursor;
    else if (key == Hx::key_SLASH)
        pivotMode = PivotOwnOrigin;
    else if (key == Hx::key_V)
    {
        if (FreeCameraLogic* free = FreeCamera())
            free->pivotFlag = !free->pivotFlag;
    }
    else if (key == Hx::key_SPACE)
    {
        Hx::Factory_* factory = Factory();
        // Jumps the 3D cursor to the object named "Car" and then brings the camera's pivot along.
        // Without such an object the key does nothing.
        if (Hx::GameObject* car = factory ? factory->GetGameObject("Car") : nullptr; car && owner)
        {
            owner->GetTransform().SetPos(car->GetTransform().GetPos());
            FacePivot();
        }
    }
    else
        ConfinePointer(false);

    if (runTools)
        UpdateTools();
}

// The primary's bar alone decides the direction for the whole selection. If it is closed, all bars
// are opened, including those of members already open; if it is open, all are closed. Without a
// live primary nothing happens.
void EditorLogic::OpenOrCloseBars()
{
    if (!Live(primary))
        return;
    if (!Vo::LevelEditor::IsObjectBarOpen(primary))
    {
        for (const Hx::GameObjectHandle& member : selection)
            Vo::LevelEditor::OpenObjectBar(member);
        Vo::LevelEditor::OpenObjectBar(primary);
    }
    else
    {
        for (const Hx::GameObjectHandle& member : selection)
            Vo::LevelEditor::CloseObjectBar(member);
        Vo::LevelEditor::CloseObjectBar(primary);
    }
}

void EditorLogic::SelectObject(const Hx::GameObjectHandle& object)
{
    // Assigned before the set is cleared, because the argument may refer to a handle stored inside
    // that set.
    primary = object;
    selection.clear();
}

// Drops a handle from the places that could still offer it: the set, the primary, the snap target
// and the pick list. Camera and undo records are left as they are.
void EditorLogic::ForgetObject(const Hx::GameObjectHandle& object)
{
    selection.erase(object);
    if (primary == object)
        primary = Hx::GameObjectHandle();
    if (snapTarget == object)
        snapTarget = Hx::GameObjectHandle();
    const auto found = std::find(pickList.begin(), pickList.end(), object);
    if (found != pickList.end())
        pickList.erase(found);
}

// Teleports an object. The world matrix is recomputed before the collider is refreshed, and the
// chunk objects follow last, once their controller stands in its new place. A null object is
// ignored.
void EditorLogic::SetObjectPosition(const Hx::Vec3& position, Hx::GameObject* object)
{
    if (!object)
        return;
    object->GetTransform().SetPos(position);
    object->GetTransform().ComputeWorldMatrix();
    if (auto* body = static_cast<Vo::BodyRigid*>(object->GetComponent(Vo::BodyRigid::ComponentId)))
    {
        // Current and saved position are set together so that no old place remains in the body.
        // Both velocities are cleared, or the object would carry on with the motion it had before
        // the edit.
        body->SetPosition(position);
        body->SetSavedPosition(position);
        body->SetVelocity(Hx::Vec3());
        body->SetAngularVelocity(Hx::Vec3());
    }
    if (Vo::ColliderAbstract* collider = Vo::FindObjectCollider(object))
    {
        collider->UpdateTransform();
        collider->UpdateBounds();
    }
    MoveChunkObjects(object);
}

// Works like SetObjectPosition but for orientation: the body receives it as a quaternion, and only
// its spin is cleared, not its linear velocity.
void EditorLogic::SetObjectRotation(Hx::GameObject* object, const Hx::Mtx33& orientation)
{
    if (!object)
        return;
    object->GetTransform().SetOrient(orientation);
    object->GetTransform().ComputeWorldMatrix();
    if (auto* body = static_cast<Vo::BodyRigid*>(object->GetComponent(Vo::BodyRigid::ComponentId)))
    {
        body->SetOrientation(Hx::Quat::FromMtx33(orientation));
        body->SetAngularVelocity(Hx::Vec3());
    }
    if (Vo::ColliderAbstract* collider = Vo::FindObjectCollider(object))
    {
        collider->UpdateTransform();
        collider->UpdateBounds();
    }
    MoveChunkObjects(object);
}

// Writes one record for each live selected object, then closes them as one action. A primary with
// two live members gives three records and EndAction(3), so a single undo step can restore all
// three. Dead handles are skipped and not counted.
void EditorLogic::StoreUndo()
{
    int written = 0;
    if (Hx::GameObject* object = Live(primary))
    {
        Hx::Transform& transform = object->GetTransform();
        // The primary's transform is also kept in the saved fields, apart from the ring; set
        // members are only in the ring.
        savedOrientation = transform.GetOrient();
        savedScale = transform.GetScale();
        savedPosition = transform.GetPos();
        undo.Write(primary, savedPosition, savedScale, savedOrientation);
        ++written;
    }
    for (const Hx::GameObjectHandle& member : selection)
        if (Hx::GameObject* object = Live(member))
        {
            Hx::Transform& transform = object->GetTransform();
            undo.Write(member, transform.GetPos(), transform.GetScale(), transform.GetOrient());
            ++written;
        }
    std::printf("stored: %u\n", static_cast<unsigned>(written));
    undo.EndAction(written);
}

namespace
{

void RestoreRecord(const Vo::EditorUndoRing::Record& record)
{
    Hx::GameObject* object = record.object.getNonConst();
    EditorLogic::SetObjectPosition(record.position, object);
    // SetScale has no world matrix update of its own here. The rotation call after it recomputes
    // the matrix, so the scale must be set before that call.
    object->GetTransform().SetScale(record.scale);
    EditorLogic::SetObjectRotation(object, record.orientation);
}

} // namespace

void EditorLogic::Undo()
{
    // Read before the ring steps back, so the log shows the counter the undo started from.
    const unsigned counter = undo.GetActionCounter();
    const int restored = undo.Undo(RestoreRecord);
    std::printf("%u:recovered: %u\n", counter, static_cast<unsigned>(restored));
}

void EditorLogic::Redo()
{
    const unsigned counter = undo.GetActionCounter();
    const int restored = undo.Redo(RestoreRecord);
    std::printf("%u:redo recovered: %u\n", counter, static_cast<unsigned>(restored));
}

// Resolves handles into raw pointers for immediate use; the list should not be kept across frames,
// as objects may be destroyed.
std::vector<Hx::GameObject*> EditorLogic::SelectedObjects() const
{
    std::vector<Hx::GameObject*> objects;
    if (Hx::GameObject* object = Live(primary))
        objects.push_back(object);
    for (const Hx::GameObjectHandle& member : selection)
        if (Hx::GameObject* object = Live(member))
            objects.push_back(object);
    return objects;
}

// Averages the positions, not the bounds: objects at x = 0 and x = 4 give x = 2 whatever their
// sizes. An empty selection returns the starting vector and avoids a division by zero.
Hx::Vec3 EditorLogic::GetSelectionCentre() const
{
    const std::vector<Hx::GameObject*> objects = SelectedObjects();
    Hx::Vec3 sum;
    for (Hx::GameObject* object : objects)
        sum += object->GetTransform().GetPos();
    return objects.empty() ? sum : sum * (1.0f / static_cast<float>(objects.size()));
}

// Copies each live selected object from its blueprint and makes the copies the new selection, with
// the primary's copy as primary. The sources stay in the level but are no longer selected. An
// object that cannot be created is left out, which can leave the primary empty.
void EditorLogic::DuplicateSelection()
{
    Hx::Factory_* factory = Factory();
    if (!factory)
        return;
    auto copyOf = [&](Hx::GameObject* source) -> Hx::GameObject*
    {
        Hx::GameObject* copy = factory->CreateObject(source->GetBlueprintName().c_str());
        if (!copy)
            return nullptr;
        pickList.push_back(copy->GetHandle());
        if (Hx::LevelLayer* layer = Vo::LevelEditor::GetActiveLayer())
            layer->AddGameObject(copy);
        // Settings are copied before Initialize, so that the components start up with the source's
        // values and not the blueprint's.
        CopyObjectSettings(copy, source);
        copy->Initialize(0);
        return copy;
    };
    Hx::GameObjectHandle newPrimary;
    if (Hx::GameObject* source = Live(primary))
        if (Hx::GameObject* copy = copyOf(source))
            newPrimary = copy->GetHandle();
    // Copies are gathered in a separate set, because inserting into the selection during the loop
    // could make it visit its own copies.
    SelectionSet copies;
    for (const Hx::GameObjectHandle& member : selection)
        if (Hx::GameObject* source = Live(member))
            if (Hx::GameObject* copy = copyOf(source))
                copies.insert(copy->GetHandle());
    primary = newPrimary;
    selection = copies;
}

void EditorLogic::DeleteSelection()
{
    // The loop walks a list built beforehand, so it does not depend on the set while objects are
    // being destroyed.
    for (Hx::GameObject* object : SelectedObjects())
        object->Destroy();
    primary = Hx::GameObjectHandle();
    selection.clear();
}

// Runs each frame while Z is held in the plain idle branch, shifting the plane by the mouse
// movement.
void EditorLogic::AdjustPlaneHeight()
{
    Hx::GameObject* viewer = CameraObject();
    if (!viewer || !owner)
        return;
    const Hx::Vec3 cursor = owner->GetTransform().GetPos();
    // The step grows with the camera's distance, with 0.1 as a floor so that it never drops to
    // zero. At distance 100 a mouse delta of 10 lowers the plane by 10 * 100 * 0.003 = 3 units,
    // and the grid spacing is 10.
    const float distance = std::max(0.1f, (cursor - viewer->GetTransform().GetPos()).Length());
    planeHeight -= static_cast<float>(Hx::Input_::GetMouseDeltaY()) * distance * 0.003f;
    DrawGrid(cursor, distance * 0.1f);
}
