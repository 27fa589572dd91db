#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Vo
{

// The editor's undo history: a ring of stored object transforms. Every record of one stored
// action carries the same action number and the records of an action lie one after another,
// so undo walks back and redo walks forward over the records of one number. Indices are always
// taken modulo the ring size, so a walk wraps at either end and never reads outside the ring.
class EditorUndoRing
{
public:
    static constexpr int Size = 256;

    struct Record
    {
        Hx::GameObjectHandle object;
        Hx::Vec3 position;
        Hx::Vec3 scale;
        Hx::Mtx33 orientation;
        uint32_t action = 0;
    };

    // Puts a record of the transform at the write index and moves it on; the oldest record
    // goes once the ring is full.
    void Write(const Hx::GameObjectHandle& object, const Hx::Vec3& position, const Hx::Vec3& scale,
               const Hx::Mtx33& orientation);
    // Ends an action: the next records get the next number. Only when something was written.
    void EndAction(int written);

    using Restore = std::function<void(const Record&)>;
    // Restores the records of the last action, newest first, and makes it the next to write
    // over; stops at a record whose object is gone. Returns how many were restored.
    int Undo(const Restore& restore);
    // Restores the records of the action after the current one, oldest first.
    int Redo(const Restore& restore);

    // The records of the last stored action whose objects live, newest first.
    void ForEachOfLastAction(const std::function<void(const Record&)>& visit) const;

    int GetWriteIndex() const { return writeIndex; }
    uint32_t GetActionCounter() const { return counter; }
    const Record& GetRecord(int index) const { return records[Wrap(index)]; }

    static int Wrap(int index) { return ((index % Size) + Size) % Size; }

private:
    static bool Alive(const Record& record) { return record.object.getNonConst() != nullptr; }

    std::array<Record, Size> records{};
    int writeIndex = 0;
    // Starts past 0 so that the zeroed records of an unused ring never match an action.
    uint32_t counter = 2;
};

} // namespace Vo
