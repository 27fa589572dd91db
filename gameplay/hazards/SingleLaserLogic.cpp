#include "gameplay/hazards/SingleLaserLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAbstract.h"
#include "vehicle/CarLogic.h"

#include <cmath>

namespace
{

// Where the object's mesh is drawn from and its Y axis as drawn, one unit of the Y scale long.
// The renderer applies the parents' scales as well as their turns and places, where GetPos and
// GetWorldOrient leave the scales out: the beam is cast from where its mesh starts, along it.
void DrawnBeam(Hx::GameObject& object, Hx::Vec3& origin, Hx::Vec3& axis)
{
    const Hx::Transform& own = object.GetTransform();
    origin = own.GetLocalPos();
    axis = own.GetOrient().GetColumn(1);
    for (Hx::GameObject* parent = object.GetParent(); parent; parent = parent->GetParent())
    {
        const Hx::Transform& transform = parent->GetTransform();
        origin = transform.GetOrient() * (origin * transform.GetScale()) + transform.GetLocalPos();
        axis = transform.GetOrient() * (axis * transform.GetScale());
    }
}

} // namespace

SingleLaserLogic::~SingleLaserLogic()
{
    // The dot is an object of its own: it goes with its laser rather than hang in the air.
    if (Hx::GameObject* object = dot.getNonConst())
        object->Destroy();
}

void SingleLaserLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&maxDistance, "Max Distance", " step = 0.05 min = 0.01");
}

void SingleLaserLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(maxDistance, "Max Distance", "Float");
    if (!(maxDistance >= MinDistance))
    {
        // A beam of no length would squash the mesh flat; NaN would spread into the transform.
        if (!distanceReported)
        {
            distanceReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "SingleLaserLogic::VSerialize",
                           "\"Max Distance\" %g is below %g; raised", static_cast<double>(maxDistance),
                           static_cast<double>(MinDistance));
        }
        maxDistance = MinDistance;
    }
}

void SingleLaserLogic::VInitialize(int)
{
    if (!G::Factory || dot.get())
        return;
    Hx::GameObject* object = G::Factory->CreateObject("LaserDot");
    if (!object)
    {
        Debug::Warning(2, __FILE__, __LINE__, "SingleLaserLogic::VInitialize", "no blueprint \"LaserDot\"");
        return;
    }
    object->Initialize(0);
    if (!object->GetName().empty())
        G::Factory->RemoveObjectName(object->GetName(), object);
    G::Factory->SetObjectName(object->GetHandle(), "LaserDot");
    dot = object->GetHandle();
}

void SingleLaserLogic::VUpdate(float dt)
{
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (!owner || !physics)
        return;
    Hx::Vec3 origin;
    Hx::Vec3 axis;
    DrawnBeam(*owner, origin, axis);
    // World units per unit of the Y scale: 1 unless a parent (the laser wheel) is scaled.
    const float unit = axis.Length();
    // Under a parent scaled to nothing there is no beam to draw or cast.
    if (!(unit > 0.0f))
        return;
    Hx::Transform& transform = owner->GetTransform();
    Vo::RayCastHit hit;
    Hx::GameObject* dotObject = dot.getNonConst();
    if (physics->RayCast(origin, axis * (maxDistance / unit), nullptr, hit))
    {
        Hx::GameObject* struck = hit.collider ? hit.collider->GetOwner() : nullptr;
        if (auto* car =
                struck ? static_cast<CarLogic*>(struck->GetComponent(CarLogic::ComponentId)) : nullptr)
            car->SetHeat(car->GetHeat() + dt);
        transform.SetScaleY(maxDistance * hit.t / unit);
        if (dotObject)
            dotObject->GetTransform().SetPos(hit.point);
    }
    else
    {
        transform.SetScaleY(maxDistance / unit);
        if (dotObject)
            dotObject->GetTransform().SetPos(origin);
    }
}

void SingleLaserLogic::VOnSleep()
{
    DeactivateIfActive();
}

void SingleLaserLogic::VOnAwake()
{
    UpdateActivation();
}
