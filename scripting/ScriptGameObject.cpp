#include "scripting/ScriptGameObject.h"

#include "hexmoor/Component.h"
#include "hexmoor/GameObject.h"
#include "hexmoor/GameObjectHandle.h"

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
