#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Hx
{

// The factory's slots of live objects. A slot's creation id counts how often it was freed,
// so handles issued before a slot was freed no longer resolve.
class GameObjectTable
{
public:
    static constexpr int Limit = 10000;

    struct Slot
    {
        GameObject* object = nullptr;
        int creationId = 1;
    };

    GameObjectTable() : slots(Limit + 1) {}
    GameObjectTable(const GameObjectTable&) = delete;
    GameObjectTable& operator=(const GameObjectTable&) = delete;

    // Puts the object in a free slot and returns its handle; a handle without a table
    // (reported) when every slot is taken.
    GameObjectHandle Insert(GameObject* object);
    void Free(const GameObjectHandle& handle);
    GameObject* Resolve(const GameObjectHandle& handle) const
    {
        if (handle.getIndex() >= slots.size())
            return nullptr;
        const Slot& slot = slots[handle.getIndex()];
        return slot.object && slot.creationId == handle.getCreationId() ? slot.object : nullptr;
    }

    int GetLiveCount() const { return liveCount; }
    // How many objects were ever freed: a handle that resolved stops resolving only through
    // a free, so whoever checked its handles need not check them again while this holds.
    unsigned GetFreeCount() const { return freeCount; }
    const std::vector<Slot>& GetSlots() const { return slots; }

private:
    // The first object ever gets slot 0; from then on the search runs 1..Limit and around.
    int FindFreeSlot();

    std::vector<Slot> slots;
    int liveCount = 0;
    unsigned freeCount = 0;
    int nextIndex = 0;
};

} // namespace Hx
