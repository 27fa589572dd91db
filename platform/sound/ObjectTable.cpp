#include "platform/sound/ObjectTable.h"

#include <utility>

namespace Snd
{

namespace
{

constexpr size_t FewestSlots = 16;

} // namespace

ObjectTable::ObjectTable()
{
    Resize(FewestSlots);
}

SoundObject& ObjectTable::Add(GameObjectId id)
{
    if (SoundObject* found = Find(id))
        return *found;
    if (2 * (count + 1) > slots.size())
        Resize(2 * slots.size());
    Slot& slot = slots[Probe(id)];
    slot.id = id;
    slot.object = std::make_unique<SoundObject>();
    ++count;
    return *slot.object;
}

bool ObjectTable::Erase(GameObjectId id)
{
    size_t gap = Probe(id);
    if (!slots[gap].object)
        return false;
    slots[gap] = Slot();
    --count;
    // The entries after the hole, up to the next free slot, move back into it when their probe
    // passes it, so that no probe stops short at the hole.
    const size_t mask = slots.size() - 1;
    for (size_t i = (gap + 1) & mask; slots[i].id != AllGameObjects; i = (i + 1) & mask)
        if (((i - Home(slots[i].id)) & mask) >= ((i - gap) & mask))
        {
            slots[gap] = std::move(slots[i]);
            slots[i] = Slot();
            gap = i;
        }
    return true;
}

void ObjectTable::Clear()
{
    slots.clear();
    count = 0;
    Resize(FewestSlots);
}

void ObjectTable::Resize(size_t size)
{
    std::vector<Slot> old = std::move(slots);
    slots = std::vector<Slot>(size);
    shift = 64;
    for (size_t s = size; s > 1; s >>= 1)
        --shift;
    for (Slot& slot : old)
        if (slot.object)
            slots[Probe(slot.id)] = std::move(slot);
}

} // namespace Snd
