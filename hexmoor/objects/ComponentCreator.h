#pragma once
#include "hexmoor/objects/IComponentCreator.h"

namespace Hx
{

// The creator of component type T: a default-constructed T.
template <typename T> class ComponentCreator : public IComponentCreator
{
public:
    Component* Create() override { return new T; }
};

} // namespace Hx
