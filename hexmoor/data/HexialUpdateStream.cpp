/*
 * Matches named groups to a node's children by name and takes unnamed ones in order; a stack holds
 * the group and cursor to return to when a group ends.
 */
#include "hexmoor/data/HexialUpdateStream.h"

#include "hexmoor/core/Debug.h"

namespace Hx
{

HexialValue* HexialUpdateStream::GetCurrentValue()
{
    if (positions.empty())
        return start;
    if (positions.size() == 1)
        return start ? start->getFirstChild() : nullptr;
    return group;
}

void HexialUpdateStream::BeginGroup(const char* name, const char*, int)
{
    HexialValue* entered = nullptr;
    if (positions.empty())
    {
        positions.push_back({group, cursor});
        entered = start;
    }
    else if (name)
    {
        positions.push_back({group, cursor});
        // A group the node does not name leaves group null, and the reads inside it then change
        // nothing.
        entered = group ? group->findChild(name) : nullptr;
    }
    else
    {
        // An unnamed group inside a group is read in order, like its values.
        positions.push_back({group, cursor ? cursor->getNext() : nullptr});
        // The saved cursor already stands past this group, so EndGroup resumes at the value after
        // it.
        entered = cursor;
    }
    group = entered;
    cursor = group ? group->getFirstChild() : nullptr;
}

void HexialUpdateStream::EndGroup(const char*, const char*, int)
{
    if (positions.empty())
        return;
    group = positions.back().group;
    cursor = positions.back().cursor;
    positions.pop_back();
}

void HexialUpdateStream::ReportShortfall()
{
    if (reported)
        return;
    reported = true;
    Debug::Warning(
        3, __FILE__, __LINE__, "Hx::HexialUpdateStream::Serialize",
        "The group \"%s\" of <%s> holds fewer values than are read; the rest keep their current content.",
        group ? group->getName().c_str() : "", start ? start->getTypeName().c_str() : "");
}

} // namespace Hx
