/*
 * Hands out slots for objects and takes them back. Insert stores the object beside the slot's
 * current creation id and copies that id into the handle; Free raises the id, so older handles
 * stop matching.
 */
#include "hexmoor/objects/GameObjectTable.h"

#include "hexmoor/core/Debug.h"

namespace Hx
{

int GameObjectTable::FindFreeSlot()
{
    // One full round at most: a full table must not make the search go round forever.
    for (int tried = 0; tried <= Limit; ++tried)
    {
        if (!slots[nextIndex].object)
            return nextIndex;
        // Limit wraps to 1, as 10000 % 10000 + 1 is 1.
        nextIndex = nextIndex % Limit + 1;
    }
    return -1;
}

GameObjectHandle GameObjectTable::Insert(GameObject* object)
{
    const int index = FindFreeSlot();
    if (index < 0)
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::GameObjectTable::Insert",
                       "All %d object slots are taken; no object is created.", Limit);
        return GameObjectHandle();
    }
    ++liveCount;
    slots[index].object = object;
    return GameObjectHandle(static_cast<unsigned>(index), slots[index].creationId, this);
}

void GameObjectTable::Free(const GameObjectHandle& handle)
{
    if (handle.getTable() != this || handle.getIndex() >= slots.size())
        return;
    Slot& slot = slots[handle.getIndex()];
    // A second Free with the same handle ends here, so the counts move once.
    if (slot.creationId != handle.getCreationId() || !slot.object)
        return;
    --liveCount;
    ++freeCount;
    ++slot.creationId;
    slot.object = nullptr;
}

} // namespace Hx
