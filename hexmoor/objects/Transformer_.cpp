#include "hexmoor/objects/Transformer_.h"

#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

namespace Hx
{

Transformer_* Transformer_::instance = nullptr;

Transformer_::Transformer_()
{
    instance = this;
}

Transformer_::~Transformer_()
{
    transforms.Clear();
    if (instance == this)
        instance = nullptr;
}

void Transformer_::Add(Transform* transform)
{
    transforms.PushBack(transform);
}

void Transformer_::Remove(Transform* transform)
{
    transforms.Remove(transform);
}

void Transformer_::VUpdate(float)
{
    transforms.ForEach(
        [](Component* component)
        {
            GameObject* owner = component->GetOwner();
            if (!owner || !owner->GetParent())
                static_cast<Transform*>(component)->UpdateHierarchy();
        });
}

} // namespace Hx
