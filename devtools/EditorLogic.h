#pragma once
#include "devtools/EditorUndoRing.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <set>
#include <vector>

namespace Hx
{
class GameObject;
}

class Camera;
class FreeCameraLogic;

// The working part of the level editor, on the editor cursor object: the 3D cursor, picking
// and selection, the grab, rotate and scale tools with axis constraints and snapping, the undo
// ring, duplicate and delete, road snapping, the overlays and the colour register.
class EditorLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_EditorLogic;

    enum Mode
    {
        ModeIdle = 0,
        ModeInert = 1,
        ModeTool = 2,
        ModeBoxArmed = 3,
        ModeBoxDragging = 4
    };
    enum Tool
    {
        ToolNone = 0,
        ToolGrab = 1,
        ToolRotate = 2,
        ToolScale = 3
    };
    enum Pivot
    {
        PivotCentre = 0,
        PivotCursor = 1,
        PivotOwnOrigin = 2
    };

    // Ordered by object index, as the set's "lowest member" means.
    struct HandleOrder
    {
        bool operator()(const Hx::GameObjectHandle& a, const Hx::GameObjectHandle& b) const
        {
            return a.getIndex() != b.getIndex() ? a.getIndex() < b.getIndex()
                                                : a.getCreationId() < b.getCreationId();
        }
    };
    using SelectionSet = std::set<Hx::GameObjectHandle, HandleOrder>;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SelectObject(const Hx::GameObjectHandle& object);
    void ForgetObject(const Hx::GameObjectHandle& object);
    void AddToPickList(const Hx::GameObjectHandle& object) { pickList.push_back(object); }

    static void SetObjectPosition(const Hx::Vec3& position, Hx::GameObject* object);
    static void SetObjectRotation(Hx::GameObject* object, const Hx::Mtx33& orientation);
    void StoreUndo();
    void Undo();
    void Redo();

    void SelectObjectAtMouse();
    void ToggleObjectAtMouse();
    void PlaceCursorAtMouse();
    void BoxSelect();
    Hx::Vec3 GetSelectionCentre() const;
    void DuplicateSelection();
    void DeleteSelection();
    void AdjustPlaneHeight();

    // Road snapping's target: a road piece and the end point of it that others snap to.
    void UseSelectionAsSnapTarget();
    void NextSnapTargetPoint();
    // The target's current end point in the world; false when there is none.
    bool GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const;
    // Joins the primary's next end point to the target's current one, facing it.
    void SnapSelectionToTarget();

    void CopyMeshColour();
    void PasteMeshColour();
    void PasteMeshAlpha();
    void CopyLightColour();
    void PasteLightColour();
    void PasteLightAlpha();
    static void CopyObjectSettings(Hx::GameObject* target, Hx::GameObject* source);

    void DrawOverlays() const;
    void DrawGrid(const Hx::Vec3& centre, float spacing) const;

    // The mouse ray from the camera through a client pixel; false when there is no camera.
    bool GetMouseRay(float x, float y, Hx::Vec3& origin, Hx::Vec3& direction) const;

    const std::vector<Hx::GameObjectHandle>& GetPickList() const { return pickList; }
    const Hx::GameObjectHandle& GetPrimary() const { return primary; }
    const SelectionSet& GetSelectionSet() const { return selection; }
    const Hx::GameObjectHandle& GetCameraObject() const { return camera; }
    const Vo::EditorUndoRing& GetUndoRing() const { return undo; }
    int GetMode() const { return mode; }
    int GetTool() const { return tool; }
    int GetAxisMask() const { return axisMask; }
    bool IsGlobalFrame() const { return globalFrame; }
    int GetPivotMode() const { return pivotMode; }
    float GetPlaneHeight() const { return planeHeight; }
    void SetPlaneHeight(float height) { planeHeight = height; }
    const float* GetColourRegister() const { return colour; }
    void SetColourRegister(float r, float g, float b, float w);

private:
    void HandleAxisKeys();
    void HandleIdleKeys();
    void UpdateTools();
    void StartTool(int newTool);
    void ApplyGrab(float dx, float dy);
    void ApplyRotate(float dx, float dy);
    void ApplyScale(float dx, float dy);
    void ConfinePointer(bool confine) const;
    void FacePivot();
    void OpenOrCloseBars();
    // The closest live pick-list object to the mouse ray, optionally skipping the primary.
    Hx::GameObjectHandle FindObjectAtMouse(bool skipPrimary) const;
    // The primary first, then each live member of the set.
    std::vector<Hx::GameObject*> SelectedObjects() const;
    Hx::GameObject* CameraObject() const;
    Camera* CameraComponent() const;
    FreeCameraLogic* FreeCamera() const;
    void DrawSnapTarget() const;
    void DrawLightGizmo(Hx::GameObject* object) const;
    void DrawBoxCrosshair() const;
    void DrawBoxOutline() const;
    // Normalised device coordinates of a client pixel.
    void PixelToDevice(float x, float y, float& nx, float& ny) const;

    std::vector<Hx::GameObjectHandle> pickList;
    float planeHeight = 0.0f;
    int mode = ModeIdle;
    int tool = ToolNone;
    int axisMask = 0;
    int pivotMode = PivotCentre;
    bool globalFrame = true;
    bool turntable = false;
    Hx::Vec3 moveOffset;
    float accumulatorA = 0.0f;
    float accumulatorB = 0.0f;
    Hx::GameObjectHandle camera;
    Hx::GameObjectHandle primary;
    SelectionSet selection;
    Hx::GameObjectHandle snapTarget;
    int snapPointIndex = 0;
    Hx::Mtx33 savedOrientation = Hx::Mtx33::Identity();
    Hx::Vec3 savedScale;
    Hx::Vec3 savedPosition;
    float colour[4] = {};
    Vo::EditorUndoRing undo;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    float boxStartX = 0.0f;
    float boxStartY = 0.0f;
    int key = 0;
};
