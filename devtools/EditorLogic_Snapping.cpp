/*
 * Joins one road to another at their end points. snapTarget and snapPointIndex hold the chosen
 * point between calls: one method sets them from the primary, another steps through the points,
 * and the snap reads them back in world space before it moves the primary.
 */
#include "devtools/EditorLogic.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/RoadData.h"

namespace
{

// Null when the object is gone, so a non-null road also proves that its handle can be
// dereferenced.
RoadData* RoadOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<RoadData*>(object->GetComponent(RoadData::ComponentId)) : nullptr;
}

} // namespace

void EditorLogic::UseSelectionAsSnapTarget()
{
    const RoadData* road = RoadOf(primary);
    if (!road)
        return;
    snapTarget = primary;
    // Starts at point 2 where there are three or more, else at 0, as 2 % 2 and 2 % 1 are both 0.
    // The test avoids a modulo by zero.
    snapPointIndex = road->endPointCount > 0 ? 2 % road->endPointCount : 0;
}

void EditorLogic::NextSnapTargetPoint()
{
    const RoadData* road = RoadOf(primary);
    if (!road)
        return;
    // Steps on and wraps, so with 4 points 3 is followed by 0. A different primary becomes the
    // target at its first point instead.
    if (snapTarget == primary)
        snapPointIndex = road->endPointCount > 0 ? (snapPointIndex + 1) % road->endPointCount : 0;
    else
    {
        snapTarget = primary;
        snapPointIndex = 0;
    }
}

bool EditorLogic::GetSnapTargetPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const
{
    const RoadData* road = RoadOf(snapTarget);
    if (!road || snapPointIndex < 0 || snapPointIndex >= static_cast<int>(road->endPoints.size()))
        return false;
    Hx::Transform& transform = snapTarget.getNonConst()->GetTransform();
    const RoadData::EndPoint point = RoadData::InWorld(road->endPoints[snapPointIndex], transform.GetPos(),
                                                       transform.GetWorldOrient(), transform.GetScale());
    position = point.position;
    orientation = point.orientation;
    return true;
}

void EditorLogic::SnapSelectionToTarget()
{
    const RoadData* target = RoadOf(snapTarget);
    RoadData* road = RoadOf(primary);
    if (!target || !road || primary == snapTarget || road->endPoints.empty())
        return;
    // The stored index may lie past the end of the target's list, which GetSnapTargetPoint would
    // refuse.
    if (snapPointIndex >= static_cast<int>(target->endPoints.size()))
        snapPointIndex = 0;
    RoadData::EndPoint at;
    if (!GetSnapTargetPoint(at.position, at.orientation))
        return;
    // Each snap tries the selection's next end point.
    const size_t count = road->endPoints.size();
    const RoadData::EndPoint point = road->endPoints[static_cast<size_t>(road->currentPoint) % count];
    // Moved on only after the checks above, so a refused snap uses up no point. With 3 points the
    // order is 0, 1, 2, 0.
    road->currentPoint = static_cast<int>((static_cast<size_t>(road->currentPoint) + 1) % count);

    Hx::GameObject* object = primary.getNonConst();
    // The target's x scale is used for all three axes and passed to Join, so the placement matches
    // the new size.
    const float scale = snapTarget.getNonConst()->GetTransform().GetScale().x;
    object->GetTransform().SetScale(Hx::Vec3(scale, scale, scale));
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    RoadData::Join(at, point, scale, position, orientation);
    SetObjectRotation(object, orientation);
    SetObjectPosition(position, object);
}
