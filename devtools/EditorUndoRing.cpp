/*
 * Writes, restores and visits the records of the ring. counter is the number given to records now
 * being written, so the last ended action is counter - 1, and the walks compare against that.
 * Undone records stay in their slots until new writes replace them.
 */
#include "devtools/EditorUndoRing.h"

namespace Vo
{

// Records written before the next EndAction share one number and so form one action.
void EditorUndoRing::Write(const Hx::GameObjectHandle& object, const Hx::Vec3& position,
                           const Hx::Vec3& scale, const Hx::Mtx33& orientation)
{
    records[Wrap(writeIndex)] = Record{object, position, scale, orientation, counter};
    writeIndex = Wrap(writeIndex + 1);
}

void EditorUndoRing::EndAction(int written)
{
    // Counting an empty action would leave counter - 1 without records, and the next undo would
    // find nothing.
    if (written > 0)
        ++counter;
}

int EditorUndoRing::Undo(const Restore& restore)
{
    const int start = writeIndex;
    int index = writeIndex;
    int restored = 0;
    // One action can fill at most the whole ring, so the walk ends after one lap.
    while (restored < Size)
    {
        const Record& record = records[Wrap(index - 1)];
        if (record.action != counter - 1 || !Alive(record))
            break;
        restore(record);
        index = Wrap(index - 1);
        ++restored;
    }
    if (restored > 0)
    {
        // Only now does the ring change: if action 5 was undone, counter falls from 6 to 5 and the
        // next write reuses its slots.
        writeIndex = index;
        --counter;
    }
    else
        writeIndex = start;
    return restored;
}

int EditorUndoRing::Redo(const Restore& restore)
{
    const int start = writeIndex;
    int index = writeIndex;
    // The records of the action undone last come first; the next action follows them.
    int skipped = 0;
    while (skipped < Size && records[Wrap(index)].action == counter)
    {
        index = Wrap(index + 1);
        ++skipped;
    }
    int restored = 0;
    // Skipped and restored records share one limit, so both loops together make at most one lap.
    while (skipped + restored < Size)
    {
        const Record& record = records[Wrap(index)];
        if (record.action != counter + 1 || !Alive(record))
            break;
        restore(record);
        index = Wrap(index + 1);
        ++restored;
    }
    if (restored > 0)
    {
        writeIndex = index;
        ++counter;
    }
    else
        writeIndex = start;
    return restored;
}

void EditorUndoRing::ForEachOfLastAction(const std::function<void(const Record&)>& visit) const
{
    for (int step = 1; step <= Size; ++step)
    {
        const Record& record = records[Wrap(writeIndex - step)];
        // Records not yet closed by EndAction carry counter itself and stop the walk at once.
        if (record.action != counter - 1 || !Alive(record))
            break;
        visit(record);
    }
}

} // namespace Vo
