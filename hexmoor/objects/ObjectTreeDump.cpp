/*
 * Writes the live objects as indented text. Print starts at the slots whose object has no parent
 * and PrintObject recurses into the children, so a child is reached through its parent and not
 * again through its own slot.
 */
#include "hexmoor/objects/ObjectTreeDump.h"

#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <string>

namespace Hx
{

void ObjectTreeDump::Print(Factory_& factory, FILE* out)
{
    const GameObjectTable& table = factory.GetObjectTable();
    std::fprintf(out, "Object tree: %d objects\n", table.GetLiveCount());
    for (const GameObjectTable::Slot& slot : table.GetSlots())
        if (slot.object && !slot.object->GetParent())
            PrintObject(factory, *slot.object, 0, out);
}

void ObjectTreeDump::PrintObject(Factory_& factory, GameObject& object, int depth, FILE* out)
{
    // Depth 2 gives four spaces; component lines add two more.
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // GetPos walks the parents afresh and also overwrites what GetLastWorldPos returns.
    const Vec3 position = object.GetTransform().GetPos();
    std::fprintf(out, "%sobject #%d \"%s\" blueprint \"%s\" at (%f, %f, %f)%s\n", indent.c_str(),
                 object.GetObjectId(), object.GetName().c_str(), object.GetBlueprintName().c_str(),
                 position.x, position.y, position.z, object.IsAsleep() ? " asleep" : "");
    const auto printComponent = [&](Component* component)
    {
        const int id = component->GetComponentId();
        std::fprintf(out, "%s  component %s [%d] %s\n", indent.c_str(), factory.GetComponentName(id).c_str(),
                     id, component->IsActive() ? "active" : "inactive");
    };
    printComponent(&object.GetTransform());
    // Each entry heads a chain, so the inner loop is needed to reach the components behind it.
    for (Component* head : object.GetComponents())
        for (Component* member = head; member; member = member->Next())
            printComponent(member);
    for (GameObject* child : object.GetChildren())
        PrintObject(factory, *child, depth + 1, out);
}

} // namespace Hx
