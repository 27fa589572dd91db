/*
 * Places the pointer on the line from host to target, turns it toward the target and colours it by
 * the squared distance between the two. The update measures from the host, not from the pointer,
 * and passes that squared value on to the colour choice. Host and target must be set beforehand;
 * if either can't be found, the pointer keeps its last pose and colour.
 */
#include "vehicle/TargetIndicator.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

namespace Vo
{

namespace
{

const Hx::Vec4 Green(0.0f, 1.0f, 0.25f, 1.0f);
const Hx::Vec4 Yellow(0.8f, 0.7f, 0.1f, 1.0f);
const Hx::Vec4 Red(1.0f, 0.0f, 0.0f, 1.0f);

// Linear mix: c = 0 gives the first colour and c = 1 the second, with the fourth component fixed
// at 1.
Hx::Vec4 Blend(const Hx::Vec4& from, const Hx::Vec4& to, float c)
{
    return Hx::Vec4(from.x * (1.0f - c) + to.x * c, from.y * (1.0f - c) + to.y * c,
                    from.z * (1.0f - c) + to.z * c, 1.0f);
}

} // namespace

void TargetIndicator::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&distanceOffHost, "Distance off Host", nullptr);
    visitor->VVisitFloat(&greenDistance, "Green Distance", nullptr);
    visitor->VVisitFloat(&yellowDistance, "Yellow Distance", nullptr);
    visitor->VVisitFloat(&redDistance, "Red Distance", nullptr);
}

void TargetIndicator::VUpdate(float)
{
    Hx::GameObject* hostObject = G::Factory ? G::Factory->GetGameObject(host) : nullptr;
    Hx::GameObject* targetObject = G::Factory ? G::Factory->GetGameObject(target) : nullptr;
    if (!owner || !hostObject || !targetObject)
        return;
    const Hx::Vec3 hostPosition = hostObject->GetTransform().GetPos();
    const Hx::Vec3 targetPosition = targetObject->GetTransform().GetPos();
    const Hx::Vec3 d = targetPosition - hostPosition;
    const float d2 = d.LengthSq();
    Hx::Transform& transform = owner->GetTransform();
    // Dividing by the length scales d to the wanted offset: 2 units toward a target 100 away
    // multiplies d by 0.02. With host and target at the same point there is no direction, so the
    // position stays.
    if (d2 > 0.0f)
        transform.SetPos(hostPosition + d * (distanceOffHost / std::sqrt(d2)));
    // Aiming comes after the move, so that it starts from the new position.
    transform.LookAt(targetPosition);
    // A quarter turn about its own Z, then Y, so that the pointer's model faces the target.
    Hx::Mtx33 orient = transform.GetOrient();
    orient.RotateLZThis(1.5707963f);
    orient.RotateLYThis(1.5707963f);
    transform.SetOrient(orient);
    ApplyColor(d2);
}

Hx::Vec4 TargetIndicator::GetColor(float distanceSquared) const
{
    if (distanceSquared < greenDistance)
        return Green;
    // The mix is linear in squared distance: with the default limits, a target 200 away gives
    // (40000 - 10000) / 80000 = 0.375. The limits must ascend; equal ones skip their branch, so
    // the divisor is never zero here.
    if (distanceSquared < yellowDistance)
        return Blend(Green, Yellow, (distanceSquared - greenDistance) / (yellowDistance - greenDistance));
    if (distanceSquared < redDistance)
        return Blend(Yellow, Red, (distanceSquared - yellowDistance) / (redDistance - yellowDistance));
    return Red;
}

void TargetIndicator::ApplyColor(float distanceSquared)
{
    if (!owner)
        return;
    const Hx::Vec4 colour = GetColor(distanceSquared);
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetColor1(colour);
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
        light->SetColor(colour.x, colour.y, colour.z, colour.w);
}

} // namespace Vo
