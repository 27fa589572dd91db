#pragma once
#include "hexmoor/objects/ComponentID.h"

#include <string>

namespace Hx
{

// A component type as start-up registers it: the class name (with its namespace, which the
// factory drops) and its id.
struct ComponentType
{
    const char* typeName;
    ComponentID id;
};

constexpr int ComponentTypeCount = 0
#define HX_COMPONENT_TYPE(name, id, nameSpace, record) +1
#define HX_COMPONENT_ID(name, id, record)
#include "hexmoor/objects/ComponentTypeTable.h"
#undef HX_COMPONENT_ID
#undef HX_COMPONENT_TYPE
    ;

// Every registered type of the game, whether its class is built yet or not, in registration
// order.
extern const ComponentType ComponentTypes[ComponentTypeCount];

// The table entry of the id, or null for an id that names no type.
const ComponentType* FindComponentType(int id);
// The table entry whose name, without its namespace, is the given one; or null.
const ComponentType* FindComponentType(const std::string& shortName);

} // namespace Hx
