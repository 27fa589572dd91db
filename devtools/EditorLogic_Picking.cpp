/*
 * Turns the mouse position into edits of the selection and of the editor's cursor. A pixel becomes
 * device coordinates, then a world ray through the camera; clicks compare the objects in pickList
 * with that ray, and the cursor goes where it meets a collider or a level plane. Box selection
 * works the other way round and projects each object into device coordinates. Toggling and boxing
 * keep primary outside the selection set, so an object is never held in both.
 */
#include "devtools/EditorLogic.h"

#include "graphics/components/Camera.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Without a window both sizes are 1, which keeps the divisions in PixelToDevice defined.
void ClientSize(float& width, float& height)
{
    const Hx::Window_* window = Hx::Window_::GetInstance();
    width = window ? static_cast<float>(window->GetClientWidth()) : 1.0f;
    height = window ? static_cast<float>(window->GetClientHeight()) : 1.0f;
}

} // namespace

// Maps the client area to -1..1 on both axes and flips y, as pixels count downwards. In an 800 by
// 600 window, pixel (600, 150) gives (0.5, 0.5).
void EditorLogic::PixelToDevice(float x, float y, float& nx, float& ny) const
{
    float width = 1.0f;
    float height = 1.0f;
    ClientSize(width, height);
    nx = x / width * 2.0f - 1.0f;
    ny = 1.0f - y / height * 2.0f;
}

// Gives a ray from the camera with a unit direction, which the callers rely on for distances. The
// outputs may already be written when it returns false.
bool EditorLogic::GetMouseRay(float x, float y, Hx::Vec3& origin, Hx::Vec3& direction) const
{
    Hx::GameObject* viewer = CameraObject();
    Camera* view = CameraComponent();
    if (!viewer || !view)
        return false;
    float nx = 0.0f;
    float ny = 0.0f;
    PixelToDevice(x, y, nx, ny);
    // The depth 0.9 only picks some point on the line through the pixel; the length is normalized
    // away below.
    const Hx::Vec4 point = view->projection.Inverse() * Hx::Vec4(nx, ny, 0.9f, 1.0f);
    if (point.w == 0.0f)
        return false;
    const Hx::Vec3 inView(point.x / point.w, point.y / point.w, point.z / point.w);
    Hx::Transform& transform = viewer->GetTransform();
    origin = transform.GetPos();
    const Hx::Vec3 target = Hx::Mtx44(transform.GetWorldOrient(), origin) * inView;
    direction = target - origin;
    const float length = direction.Length();
    if (length <= 0.0f)
        return false;
    direction = direction * (1.0f / length);
    return true;
}

// Returns the object at the smallest angle from the ray, not the closest one: 1 aside at 10 ahead
// scores 0.01, 5 aside at 100 ahead scores 0.0025 and wins. There is no upper limit on the angle,
// and a tie keeps the earlier entry of pickList.
Hx::GameObjectHandle EditorLogic::FindObjectAtMouse(bool skipPrimary) const
{
    Hx::Vec3 origin;
    Hx::Vec3 direction;
    if (!GetMouseRay(mouseX, mouseY, origin, direction))
        return Hx::GameObjectHandle();
    Hx::GameObjectHandle best;
    float bestOffRay = std::numeric_limits<float>::max();
    for (const Hx::GameObjectHandle& handle : pickList)
    {
        Hx::GameObject* object = handle.getNonConst();
        if (!object || (skipPrimary && handle == primary))
            continue;
        const Hx::Vec3 d = object->GetTransform().GetPos() - origin;
        const float w = d.Dot(direction);
        // Objects behind or level with the camera are dropped, which also keeps the division below
        // away from zero.
        if (w <= 0.0f)
            continue;
        // The angle off the ray, compared by the length of the unit ray minus the direction to
        // the object scaled onto it.
        const float offRay = (direction - d * (1.0f / w)).LengthSq();
        if (offRay < bestOffRay)
        {
            bestOffRay = offRay;
            best = handle;
        }
    }
    return best;
}

void EditorLogic::SelectObjectAtMouse()
{
    // Leaving out the primary lets a click on it reach the nearest other object.
    const Hx::GameObjectHandle found = FindObjectAtMouse(true);
    if (found.getNonConst())
        SelectObject(found);
}

// A hit on the primary drops it and promotes the first member of the set; another hit becomes
// primary and the old one joins the set. With primary A and set {B}, hitting B gives primary B and
// set {A}; hitting B again gives primary A and an empty set.
void EditorLogic::ToggleObjectAtMouse()
{
    const Hx::GameObjectHandle found = FindObjectAtMouse(false);
    if (!found.getNonConst())
        return;
    if (found == primary)
    {
        if (selection.empty())
            primary = Hx::GameObjectHandle();
        else
        {
            // Copied before the erase, which invalidates the iterator.
            primary = *selection.begin();
            selection.erase(selection.begin());
        }
        return;
    }
    selection.erase(found);
    if (primary.getNonConst())
        selection.insert(primary);
    primary = found;
}

void EditorLogic::PlaceCursorAtMouse()
{
    float width = 1.0f;
    float height = 1.0f;
    ClientSize(width, height);
    if (!owner || mouseX < 0.0f || mouseY < 0.0f || mouseX >= width || mouseY >= height)
        return;
    Hx::Vec3 origin;
    Hx::Vec3 direction;
    if (!GetMouseRay(mouseX, mouseY, origin, direction))
        return;
    Hx::Transform& cursor = owner->GetTransform();
    Vo::RayCastHit hit;
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    // The direction has length 1, so the cast reaches 6000 units.
    if (physics && physics->RayCastColliders(hit, origin, direction * 6000.0f))
    {
        cursor.SetPos(hit.point);
        // Picks an up axis that is not parallel to the normal: a floor normal of (0, 0, 1) takes y
        // as up.
        const Hx::Vec3 up = std::fabs(hit.normal.z) > std::fabs(hit.normal.y) ? Hx::Vec3(0.0f, 1.0f, 0.0f)
                                                                              : Hx::Vec3(0.0f, 0.0f, 1.0f);
        cursor.SetOrient(Hx::Mtx33::LookAt(hit.normal, up));
        // Later rays that hit nothing fall back to the height of this last hit.
        planeHeight = hit.point.z;
        return;
    }
    if (direction.z == 0.0f)
        return;
    // Distance along the ray to the plane: from z 10 with direction z -0.5 and plane height 0, t
    // is 20. A negative t lies behind the camera.
    const float t = (planeHeight - origin.z) / direction.z;
    if (t < 0.0f || t > 1000.0f)
        return;
    cursor.SetPos(origin + direction * t);
    cursor.SetOrient(Hx::Mtx33::Identity());
}

void EditorLogic::BoxSelect()
{
    Camera* view = CameraComponent();
    if (!view)
        return;
    const bool removing = Hx::Input_::GetKeyState(Hx::key_ALT);
    const bool hadPrimary = primary.getNonConst() != nullptr;
    // The primary joins the set for the loop, so the box can remove it like any other member.
    if (hadPrimary)
        selection.insert(primary);

    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    PixelToDevice(boxStartX, boxStartY, ax, ay);
    PixelToDevice(mouseX, mouseY, bx, by);
    // Sorting the corners allows a drag in any direction.
    const float left = std::min(ax, bx), right = std::max(ax, bx);
    const float bottom = std::min(ay, by), top = std::max(ay, by);
    const Hx::Mtx44 viewProjection = view->projection * view->view;
    for (const Hx::GameObjectHandle& handle : pickList)
    {
        Hx::GameObject* object = handle.getNonConst();
        if (!object)
            continue;
        const Hx::Vec3 p = object->GetTransform().GetPos();
        const Hx::Vec4 clip = viewProjection * Hx::Vec4(p.x, p.y, p.z, 1.0f);
        if (clip.w == 0.0f)
            continue;
        const float x = clip.x / clip.w, y = clip.y / clip.w, depth = clip.z / clip.w;
        // The side tests are strict, so a box without width or height catches nothing.
        if (depth < -1.0f || depth > 1.0f || x <= left || x >= right || y <= bottom || y >= top)
            continue;
        if (removing)
            selection.erase(handle);
        else
            selection.insert(handle);
    }

    // A primary still in the set keeps its role and only has to leave the set again.
    if (hadPrimary && selection.count(primary))
        selection.erase(primary);
    else if (hadPrimary || !selection.empty())
    {
        // The primary left with an Alt box, or there was none: the lowest member takes its place.
        primary = Hx::GameObjectHandle();
        if (!selection.empty())
        {
            primary = *selection.begin();
            selection.erase(selection.begin());
        }
    }
}
