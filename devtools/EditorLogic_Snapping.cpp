#include "devtools/EditorLogic.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/RoadData.h"

namespace
{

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
    snapPointIndex = road->endPointCount > 0 ? 2 % road->endPointCount : 0;
}

void EditorLogic::NextSnapTargetPoint()
{
    const RoadData* road = RoadOf(primary);
    if (!road)
        return;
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
    const RoadData::EndPoint& point = road->endPoints[snapPointIndex];
    Hx::Transform& transform = snapTarget.getNonConst()->GetTransform();
    const Hx::Mtx33 rotation = transform.GetWorldOrient();
    position = transform.GetPos() + rotation * (transform.GetScale() * point.position);
    orientation = rotation * point.orientation;
    return true;
}
