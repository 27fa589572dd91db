/*
 * Resolves a handle to the chase camera interface, giving null when the object is gone or its
 * component lacks that interface.
 */
#include "vehicle/IChaseCamera.h"

#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

IChaseCamera* IChaseCamera::Find(const Hx::GameObjectHandle& object)
{
    Hx::GameObject* camera = object.getNonConst();
    return camera ? dynamic_cast<IChaseCamera*>(camera->GetComponent(Hx::CID_ChaseCameraLogic)) : nullptr;
}

} // namespace Vo
