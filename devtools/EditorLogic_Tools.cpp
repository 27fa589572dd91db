/*
 * Runs the grab, rotate and scale tools of the editor. StartTool clears the accumulated input and
 * stores the objects' transforms as an undo action; UpdateTools then handles cancel, confirm and
 * tool keys and passes mouse motion to one of the Apply methods. Those add the motion to a running
 * total and rebuild each transform from its stored record, not from the object's present state, so
 * errors don't build up and a changed axis or step applies to the whole move.
 */
#include "devtools/EditorLogic.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>
#include <numbers>

namespace
{

float RoundTo(float value, float step)
{
    return std::floor(value / step + 0.5f) * step;
}

// The mask uses bit 1 for x, 2 for y and 4 for z, so 5 keeps x and z.
Hx::Vec3 MaskVector(const Hx::Vec3& v, int mask)
{
    return Hx::Vec3((mask & 1) ? v.x : 0.0f, (mask & 2) ? v.y : 0.0f, (mask & 4) ? v.z : 0.0f);
}

// Takes a single bit of the axis mask; a combined mask would give a zero vector.
Hx::Vec3 WorldAxis(int bit)
{
    return Hx::Vec3(bit == 1 ? 1.0f : 0.0f, bit == 2 ? 1.0f : 0.0f, bit == 4 ? 1.0f : 0.0f);
}

// This overload returns a reference so that a component can be assigned; the const one below
// serves the stored records.
float& AxisOf(Hx::Vec3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float AxisOf(const Hx::Vec3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Turns a mask bit into a column number: 1, 2, 4 become 0, 1, 2.
int AxisIndex(int bit)
{
    return bit == 1 ? 0 : bit == 2 ? 1 : 2;
}

} // namespace

// Leaves globalFrame as it was, so the chosen frame carries over from tool to tool, while the axis
// mask and turntable start afresh.
void EditorLogic::StartTool(int newTool)
{
    moveOffset = Hx::Vec3();
    accumulatorA = accumulatorB = 0.0f;
    axisMask = 0;
    turntable = false;
    // A second tool starts from where the first one found the objects.
    if (mode == ModeTool)
        Undo();
    else
        mode = ModeTool;
    // Has to follow the Undo above, or the new tool would start from the half-finished result of
    // the old one.
    StoreUndo();
    tool = newTool;
}

void EditorLogic::UpdateTools()
{
    if (!primary.getNonConst())
    {
        tool = ToolNone;
        mode = ModeIdle;
        return;
    }
    if (mode == ModeTool && Hx::Input_::GetKeyState(Hx::key_ESCAPE))
    {
        tool = ToolNone;
        mode = ModeIdle;
        Undo();
        return;
    }
    // Confirming leaves the objects where the last motion put them; the undo action stored at the
    // start remains for a later undo.
    if (mode == ModeTool && Hx::Input_::GetKeyState(Hx::mouse_BUTTON1))
    {
        tool = ToolNone;
        mode = ModeIdle;
        primary.getNonConst()->GetTransform().OrthogonalizeOrient();
        return;
    }

    // Pressing the key of the running tool switches its variant instead of restarting it.
    if (key == Hx::key_R)
    {
        if (tool == ToolRotate)
        {
            turntable = !turntable;
            // The totals are cleared because the two variants use them differently: one adds them
            // into a single angle, the other turns about two axes.
            accumulatorA = accumulatorB = 0.0f;
        }
        else
            StartTool(ToolRotate);
    }
    else if (key == Hx::key_S)
    {
        if (tool == ToolScale)
            globalFrame = !globalFrame;
        else
            StartTool(ToolScale);
    }
    else if (key == Hx::key_G)
    {
        if (tool == ToolGrab)
            globalFrame = !globalFrame;
        else
            StartTool(ToolGrab);
    }

    const int dx = Hx::Input_::GetMouseDeltaX();
    const int dy = Hx::Input_::GetMouseDeltaY();
    // Nothing is recomputed without motion, so a new frame or a modifier key shows with the next
    // mouse move.
    if (dx == 0 && dy == 0)
        return;
    if (tool == ToolGrab)
        ApplyGrab(static_cast<float>(dx), static_cast<float>(dy));
    else if (tool == ToolRotate)
        ApplyRotate(static_cast<float>(dx), static_cast<float>(dy));
    else if (tool == ToolScale)
        ApplyScale(static_cast<float>(dx), static_cast<float>(dy));
}

void EditorLogic::ApplyGrab(float dx, float dy)
{
    Hx::GameObject* viewer = CameraObject();
    Hx::GameObject* first = primary.getNonConst();
    if (!viewer || !first)
        return;
    const bool shift = Hx::Input_::GetKeyState(Hx::key_SHIFT);
    const bool ctrl = Hx::Input_::GetKeyState(Hx::key_CONTROL);
    const Hx::Mtx33 view = viewer->GetTransform().GetWorldOrient();
    const Hx::Vec3 viewPos = viewer->GetTransform().GetPos();
    // Far objects move further per count, so they keep up with the pointer.
    float f = 0.0005f * view.GetColumn(2).Dot(first->GetTransform().GetPos() - viewPos);
    if (shift)
        f *= 0.05f;
    moveOffset += (view.GetColumn(0) * -dx + view.GetColumn(1) * dy) * f;

    // Rounding and masking work on a copy; rounding the total itself would swallow small motions.
    Hx::Vec3 d = moveOffset;
    if (ctrl)
    {
        const float step = shift ? 0.1f : 1.0f;
        // Steps the offset, not the position: an object at 0.3 goes to 1.3 and not to 1.
        d = Hx::Vec3(RoundTo(d.x, step), RoundTo(d.y, step), RoundTo(d.z, step));
    }
    if (axisMask != 0)
    {
        if (globalFrame)
            d = MaskVector(d, axisMask);
        else
        {
            const Hx::Mtx33& axes = first->GetTransform().GetOrient();
            // Takes the offset into the primary's own axes, masks it there and turns it back.
            d = axes * MaskVector(axes.TransposeMultVec(d), axisMask);
        }
    }
    undo.ForEachOfLastAction([&](const Vo::EditorUndoRing::Record& record)
                             { SetObjectPosition(record.position + d, record.object.getNonConst()); });
}

void EditorLogic::ApplyRotate(float dx, float dy)
{
    Hx::GameObject* viewer = CameraObject();
    if (!viewer || !owner)
        return;
    const bool shift = Hx::Input_::GetKeyState(Hx::key_SHIFT);
    const bool ctrl = Hx::Input_::GetKeyState(Hx::key_CONTROL);
    const float step = shift ? 0.0005f : 0.01f;
    accumulatorA += -dx * step;
    accumulatorB += dy * step;
    float a = accumulatorA;
    float b = accumulatorB;
    if (ctrl)
    {
        // Ctrl steps by 5 degrees, or 1 with Shift; the two totals are rounded separately before
        // they are added.
        const float degrees = shift ? 1.0f : 5.0f;
        const float unit = degrees * std::numbers::pi_v<float> / 180.0f;
        a = RoundTo(a, unit);
        b = RoundTo(b, unit);
    }
    const float angle = a + b;
    const Hx::Mtx33 view = viewer->GetTransform().GetWorldOrient();
    // In this tool moveOffset holds the rotation axis. Without an axis constraint it is the
    // camera's third axis.
    moveOffset = view.GetColumn(2);

    std::vector<Vo::EditorUndoRing::Record> records;
    // Copied out because the centre needs every record before the first object is moved.
    undo.ForEachOfLastAction([&](const Vo::EditorUndoRing::Record& record) { records.push_back(record); });
    if (records.empty())
        return;

    int axisBit = 0;
    if (axisMask != 0)
    {
        turntable = false;
        // Rotation takes one axis only, and the highest bit wins: a mask of 3 turns about y.
        axisBit = (axisMask & 4) ? 4 : (axisMask & 2) ? 2 : 1;
        moveOffset = globalFrame ? WorldAxis(axisBit) : savedOrientation.GetColumn(AxisIndex(axisBit));
    }

    if (pivotMode == PivotOwnOrigin)
    {
        for (const Vo::EditorUndoRing::Record& record : records)
        {
            Hx::Mtx33 turned;
            if (axisBit != 0)
            {
                const Hx::Mtx33 r = axisBit == 1   ? Hx::Mtx33::RotateX(angle)
                                    : axisBit == 2 ? Hx::Mtx33::RotateY(angle)
                                                   : Hx::Mtx33::RotateZ(angle);
                // Multiplying from the left turns about the world axis, from the right about each
                // object's own axis.
                turned = globalFrame ? r * record.orientation : record.orientation * r;
            }
            else if (turntable)
            {
                const Hx::Vec3 up = view.GetColumn(1);
                const Hx::Vec3 right = view.GetColumn(0);
                // Horizontal motion turns about the camera's up axis first, then vertical motion
                // about its right axis.
                const Hx::Mtx33 h = Hx::Mtx33::Rotate(up.x, up.y, up.z, accumulatorA);
                const Hx::Mtx33 p = Hx::Mtx33::Rotate(right.x, right.y, right.z, accumulatorB);
                turned = p * (h * record.orientation);
            }
            else
                turned =
                    Hx::Mtx33::Rotate(moveOffset.x, moveOffset.y, moveOffset.z, angle) * record.orientation;
            SetObjectRotation(record.object.getNonConst(), turned);
        }
        return;
    }

    Hx::Vec3 pivot;
    if (pivotMode == PivotCursor)
        pivot = owner->GetTransform().GetPos();
    else
    {
        // The mean of the stored positions stays fixed during the drag, whereas one of the moved
        // objects could drift.
        for (const Vo::EditorUndoRing::Record& record : records)
            pivot += record.position;
        pivot = pivot * (1.0f / static_cast<float>(records.size()));
    }
    // One rotation for positions and orientations turns the group as a rigid body. Half a turn
    // about z with the pivot at x 5 takes an object from x 0 to x 10.
    const Hx::Mtx33 h = Hx::Mtx33::Rotate(moveOffset.x, moveOffset.y, moveOffset.z, angle);
    for (const Vo::EditorUndoRing::Record& record : records)
    {
        Hx::GameObject* object = record.object.getNonConst();
        SetObjectPosition(h * (record.position - pivot) + pivot, object);
        SetObjectRotation(object, h * record.orientation);
    }
}

void EditorLogic::ApplyScale(float dx, float dy)
{
    Hx::GameObject* first = primary.getNonConst();
    if (!first || !owner)
        return;
    const bool shift = Hx::Input_::GetKeyState(Hx::key_SHIFT);
    const bool ctrl = Hx::Input_::GetKeyState(Hx::key_CONTROL);
    accumulatorA += (dx - dy) * (shift ? 0.00025f : 0.005f);
    // The power makes equal motions left and right cancel out: 200 counts give 1.5, and -200 give
    // 1 / 1.5.
    float g = std::pow(1.5f, accumulatorA);
    if (ctrl)
        g = RoundTo(g, shift ? 0.01f : 0.1f);

    std::vector<Vo::EditorUndoRing::Record> records;
    undo.ForEachOfLastAction([&](const Vo::EditorUndoRing::Record& record) { records.push_back(record); });
    if (records.empty())
        return;

    std::vector<Hx::Vec3> axes;
    const Hx::Mtx33& current = first->GetTransform().GetOrient();
    for (int bit : {1, 2, 4})
        if (axisMask & bit)
            axes.push_back(globalFrame ? WorldAxis(bit) : current.GetColumn(AxisIndex(bit)));

    // Stored scales already lie along each object's own axes, so the masked components are simply
    // multiplied: mask 3 with g 2 turns (1, 1, 1) into (2, 2, 1).
    if (pivotMode == PivotOwnOrigin && !globalFrame)
    {
        const Hx::Vec3 factors((axisMask & 1) ? g : 1.0f, (axisMask & 2) ? g : 1.0f,
                               (axisMask & 4) ? g : 1.0f);
        for (const Vo::EditorUndoRing::Record& record : records)
            record.object.getNonConst()->GetTransform().SetScale(
                Hx::Vec3(record.scale.x * factors.x, record.scale.y * factors.y, record.scale.z * factors.z));
        return;
    }

    Hx::Vec3 pivot;
    if (pivotMode == PivotCentre)
    {
        for (const Vo::EditorUndoRing::Record& record : records)
            pivot += record.position;
        pivot = pivot * (1.0f / static_cast<float>(records.size()));
    }
    else if (pivotMode == PivotCursor)
        pivot = owner->GetTransform().GetPos();
    DebugSetShapeColor(Hx::Vec3(1.0f, 0.0f, 1.0f));
    DebugDrawPoint(pivot);
    // About their own origins the objects change size but stay in place.
    const bool movePositions = pivotMode != PivotOwnOrigin;

    for (const Vo::EditorUndoRing::Record& record : records)
    {
        Hx::GameObject* object = record.object.getNonConst();
        Hx::Vec3 scale;
        Hx::Vec3 position = record.position;
        if (axes.empty())
        {
            scale = record.scale * g;
            // The distance from the pivot grows with the size: an offset of 4 with g 1.5 becomes
            // 6.
            if (movePositions)
                position = pivot + (record.position - pivot) * g;
        }
        else if (axes.size() == 1)
        {
            const Hx::Vec3 n = axes[0];
            // Spreads the factor over the object's axes by how far each lines up with n: g when
            // parallel, 1 when at right angles. At 60 degrees with g 2 it is 0.5 * 1 + 1 = 1.5.
            for (int i = 0; i < 3; ++i)
                AxisOf(scale, i) = AxisOf(record.scale, i) *
                                   (std::fabs(n.Dot(record.orientation.GetColumn(i))) * (g - 1.0f) + 1.0f);
            // Only the part of the offset along n is stretched.
            if (movePositions)
                position = record.position + n * ((record.position - pivot).Dot(n) * (g - 1.0f));
        }
        else
        {
            // With two axes n is the normal of their plane, so the weights are reversed: an object
            // axis along n keeps its scale and one in the plane gets g.
            Hx::Vec3 n = axes[0].Cross(axes[1]);
            n.NormalizeThis();
            for (int i = 0; i < 3; ++i)
                AxisOf(scale, i) = AxisOf(record.scale, i) *
                                   (std::fabs(n.Dot(record.orientation.GetColumn(i))) * (1.0f - g) + g);
            if (movePositions)
            {
                const Hx::Vec3 e = record.position - pivot;
                // Removes the part along n before scaling, so the distance from the plane through
                // the pivot is unchanged.
                position = pivot + e + (e - n * e.Dot(n)) * (g - 1.0f);
            }
        }
        object->GetTransform().SetScale(scale);
        if (movePositions)
            SetObjectPosition(position, object);
    }
}
