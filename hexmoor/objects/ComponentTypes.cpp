/*
 * Expands the type table once into the array of registered types and once into the named id
 * constants, then searches the array by id or by name. Both searches are linear and return the
 * first match in table order.
 */
#include "hexmoor/objects/ComponentTypes.h"

#include "hexmoor/meta/ConstantType.h"

namespace Hx
{

const ComponentType ComponentTypes[ComponentTypeCount] = {
#define HX_COMPONENT_TYPE(name, id, nameSpace, record) {nameSpace #name, CID_##name},
#define HX_COMPONENT_ID(name, id, record)
#include "hexmoor/objects/ComponentTypeTable.h"
#undef HX_COMPONENT_ID
#undef HX_COMPONENT_TYPE
};

namespace
{

// The engine's records of its own named ids, made at program start.
#define HX_COMPONENT_TYPE(name, id, nameSpace, record) HX_COMPONENT_##record(name)
#define HX_COMPONENT_ID(name, id, record) HX_COMPONENT_##record(name)
// The record column of the table selects the macro: Record makes an entry, NoRecord expands to
// nothing.
#define HX_COMPONENT_Record(name) {"CID_" #name, CID_##name},
#define HX_COMPONENT_NoRecord(name)
const ConstantType<ComponentID> Records[] = {
#include "hexmoor/objects/ComponentTypeTable.h"
};
#undef HX_COMPONENT_NoRecord
#undef HX_COMPONENT_Record
#undef HX_COMPONENT_ID
#undef HX_COMPONENT_TYPE

} // namespace

const ComponentType* FindComponentType(int id)
{
    for (const ComponentType& type : ComponentTypes)
        if (type.id == id)
            return &type;
    return nullptr;
}

const ComponentType* FindComponentType(const std::string& shortName)
{
    for (const ComponentType& type : ComponentTypes)
    {
        const std::string name(type.typeName);
        // The last colon ends the namespace, so "Hx::Foo" is compared as "Foo" and a name without
        // a colon is compared whole.
        const size_t colon = name.rfind(':');
        if ((colon == std::string::npos ? name : name.substr(colon + 1)) == shortName)
            return &type;
    }
    return nullptr;
}

} // namespace Hx
