/*
 * Once per update, starts the hierarchy walk at each listed transform whose owner is missing or
 * has no parent object.
 */
#include "hexmoor/objects/Transformer_.h"

#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

namespace Hx
{

void Transformer_::VUpdate(float)
{
    list.ForEach(
        [](Component* component)
        {
            GameObject* owner = component->GetOwner();
            if (!owner || !owner->GetParent())
                static_cast<Transform*>(component)->UpdateHierarchy();
        });
}

} // namespace Hx
