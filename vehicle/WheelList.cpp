/*
 * Writes and finds the "Wheels" list in a component's data, so that writer and reader agree on its
 * name and shape.
 */
#include "vehicle/WheelList.h"

#include "hexmoor/data/HexialValue.h"

void WriteWheelList(Hx::HexialValue* component, size_t count,
                    const std::function<void(Hx::HexialValue* wheel, size_t index)>& writeWheel)
{
    Hx::HexialValue* list = component ? component->appendChildOfType("Wheels") : nullptr;
    if (!list)
        return;
    list->setName("Wheels");
    list->setKind(Hx::HexialObject);
    // A wheel that cannot be appended is skipped without calling writeWheel; the index still moves
    // on.
    for (size_t i = 0; i < count; ++i)
        if (Hx::HexialValue* wheel = list->appendChildOfType("Wheel"))
        {
            wheel->setName("Wheel");
            wheel->setKind(Hx::HexialObject);
            writeWheel(wheel, i);
        }
}

const Hx::HexialValue* FindWheelList(const Hx::HexialValue* component)
{
    // Callers get null for a missing component as well as for a "Wheels" child that is no
    // container.
    if (!component || !component->isContainer())
        return nullptr;
    const Hx::HexialValue* list = component->findChild("Wheels");
    return list && list->isContainer() ? list : nullptr;
}
