/*
 * Keeps a spline of keys that the developer lays out with buttons and sees drawn in developer
 * pause. The buttons add, select and delete keys straight on the path, while serialisation carries
 * only the key positions and rebuilds the spline from them. The selected key is a bare index that
 * edits can leave out of range, so each drawing update wraps it before using it.
 */
#include "graphics/animation/Jov_CurvePath.h"

#include "graphics/animation/PointList.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

namespace
{

Hx::GameObject* Cursor()
{
    return G::Factory ? G::Factory->GetGameObject("EditorCursor") : nullptr;
}

} // namespace

void Jov_CurvePath::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&drawCurve, "draw_curve_", nullptr);
    visitor->VVisitBool(&drawPoints, "draw_points_", nullptr);
    visitor->VVisitInt(&activePoint, "active_point_", nullptr);
    visitor->VVisitButton([](void* self) { static_cast<Jov_CurvePath*>(self)->AddPointAtCursor(); },
                          "AddPointAtCursor", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<Jov_CurvePath*>(self)->ClearPoints(); }, "ClearPoints",
                          this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<Jov_CurvePath*>(self)->SelectClosestPointToCursor(); },
                          "SelectClosestPointToCursor", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<Jov_CurvePath*>(self)->DeleteActivePoint(); },
                          "DeleteActivePoint", this, nullptr);
}

void Jov_CurvePath::VSerialize(Hx::IStream* stream, unsigned)
{
    // Starts from the current positions, which are what gets written. After a successful read or
    // write the path is rebuilt from this list; when reading finds no group, the early return
    // leaves the path as it was.
    std::vector<Hx::Vec3> keys;
    for (int i = 0; i < path.GetNumKeys(); ++i)
        keys.push_back(path.GetKey(i).position);
    if (!PointList::Serialize(stream, "CurveKeys", keys, MaxKeys))
        return;
    path.Clear();
    for (const Hx::Vec3& key : keys)
        path.AddKey(key);
}

void Jov_CurvePath::AddPointAtCursor()
{
    if (Hx::GameObject* cursor = Cursor())
        path.AddKey(cursor->GetTransform().GetLocalPos());
}

void Jov_CurvePath::SelectClosestPointToCursor()
{
    if (path.GetNumKeys() == 0)
    {
        activePoint = -1;
        return;
    }
    Hx::GameObject* cursor = Cursor();
    if (!cursor)
        return;
    // The cursor's position is compared with the keys themselves, not with the curve between them.
    const Hx::Vec3 at = cursor->GetTransform().GetLocalPos();
    float best = 0.0f;
    for (int i = 0; i < path.GetNumKeys(); ++i)
    {
        const float d = (path.GetKey(i).position - at).LengthSq();
        // The first key seeds the best distance, and the strict comparison keeps the lower index
        // on a tie. Squared distances give the same order without a root.
        if (i == 0 || d < best)
        {
            best = d;
            activePoint = i;
        }
    }
}

void Jov_CurvePath::WrapActivePoint()
{
    // With four keys, -1 becomes 3 and 4 becomes 0, so stepping the number past either end goes
    // round. The empty case comes first because the last one would otherwise select key 0 of an
    // empty path.
    if (path.GetNumKeys() == 0)
        activePoint = -1;
    else if (activePoint < 0)
        activePoint = path.GetNumKeys() - 1;
    else if (activePoint >= path.GetNumKeys())
        activePoint = 0;
}

void Jov_CurvePath::VUpdate(float)
{
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationDevPause)
        return;
    // Has to precede the drawing: the index can be typed in freely or outlive its key, and GetKey
    // below takes it unchecked apart from the test for a negative one.
    WrapActivePoint();
    if (drawCurve)
        path.DebugDrawByParam(50);
    if (drawPoints)
    {
        path.DebugDrawKeys();
        Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
        if (activePoint >= 0 && draw)
        {
            const CurveSpline::Key& key = path.GetKey(activePoint);
            draw->VSetShapeColor(Hx::Vec3(0, 1, 1));
            draw->VDrawPoint(key.inHandle);
            draw->VDrawPoint(key.outHandle);
            draw->VDrawPoint(key.position);
        }
    }
    if (Hx::Input_::GetDevKeysEnabled())
    {
        if (Hx::Input_::GetKeyState('K'))
            path.DebugDrawByDistance();
        if (Hx::Input_::GetKeyState('J'))
            path.DebugDrawSamples();
    }
}
