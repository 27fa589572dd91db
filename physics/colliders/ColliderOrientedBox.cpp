#include "physics/colliders/ColliderOrientedBox.h"

#include "hexmoor/GameObject.h"

namespace Vo
{

void ColliderOrientedBox::VInitialize(int)
{
    Rescale();
}

void ColliderOrientedBox::UpdateTransform()
{
    Rescale();
}

// The object's own scale, never a parent's.
void ColliderOrientedBox::Rescale()
{
    if (!owner)
        return;
    const Hx::Vec3& scale = owner->GetTransform().GetScale();
    scaledSize = Hx::Vec3(size.x * scale.x, size.y * scale.y, size.z * scale.z);
}

} // namespace Vo
