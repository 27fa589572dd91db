#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"

namespace Vo
{

class ColliderAbstract;
class BodyRigid;

// A spherical zone around its object that acts on the dynamic bodies near it once per frame:
// the physics system hands it every dynamic-body collider, then ends the application.
class TriggerVolumeAbstract : public Hx::Component
{
public:
    void VActivate() override;
    void VDeactivate() override;

    virtual void ApplyToCollider(float dt, ColliderAbstract* collider) = 0;
    virtual void EndApply() {}
    // Three circles of the radius and a point at the centre.
    virtual void DebugDraw();

    float radius = 0.0f;
    Hx::Vec3 coefficients;
    float maximum = 0.0f;

protected:
    // The body of the collider's object when the collider's centre lies inside the radius
    // and off the centre itself, with the offset from the centre; else null.
    BodyRigid* BodyInside(ColliderAbstract* collider, Hx::Vec3& offset) const;
};

} // namespace Vo
