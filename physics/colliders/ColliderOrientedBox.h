#pragma once
#include "hexmoor/ComponentID.h"
#include "hexmoor/Vec3.h"
#include "physics/colliders/ColliderAbstract.h"
#include "scripting/IScriptOrientedBox.h"

namespace Vo
{

// A box that turns and scales with its object. The size is the distance from the centre to
// each face; the scaled size is that times the object's scale, recomputed when the collider
// is initialised and when it updates its transform.
class ColliderOrientedBox : public ColliderAbstract, public Hx::IScriptOrientedBox
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderOrientedBox;

    int VGetID() override { return Hx::CID_ColliderOrientedBox; }
    void VInitialize(int arg) override;
    void UpdateTransform() override;

    Hx::Vec3& GetSize() override { return size; }
    Hx::Vec3& GetScaledSize() override { return scaledSize; }

private:
    void Rescale();

    Hx::Vec3 size = Hx::Vec3(1.0f, 1.0f, 1.0f);
    Hx::Vec3 scaledSize = Hx::Vec3(1.0f, 1.0f, 1.0f);
};

} // namespace Vo
