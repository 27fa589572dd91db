#include "scripting/bindings/ScriptGameObject.h"

#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Hx::Script
{

void Initialize(Component* self)
{
    self->Initialize(0);
}

void Initialize(GameObject* self)
{
    self->Initialize(0);
}

int VGetID(const Component* self)
{
    // Asking for the id changes nothing; the engine's own function is simply not const.
    return const_cast<Component*>(self)->VGetID();
}

GameObject* get(GameObjectHandle* self)
{
    return self->getNonConst();
}

} // namespace Hx::Script
