#pragma once

namespace Hx
{

// The fixed number of every component type: data files name types by name, code and
// scripts find components by these ids.
enum ComponentID : int
{
#define HX_COMPONENT_TYPE(name, id, nameSpace, record) CID_##name = id,
#define HX_COMPONENT_ID(name, id, record) CID_##name = id,
#include "hexmoor/objects/ComponentTypeTable.h"
#undef HX_COMPONENT_ID
#undef HX_COMPONENT_TYPE
};

} // namespace Hx
