/*
 * Steps a cursor through a node's children as groups open and close, so that reads take values by
 * position; EndGroup restores what its BeginGroup saved.
 */
#include "hexmoor/data/HexialInStream.h"

#include "hexmoor/core/Debug.h"

namespace Hx
{

void HexialInStream::BeginGroup(const char* name, const char* typeName, int)
{
    // Saved even when the data has run out, so that the matching EndGroup pops its own entry.
    positions.push_back({cursor, group});
    if (!cursor)
        ReportShortfall(name ? name : typeName);
    group = cursor;
    cursor = group ? group->getFirstChild() : nullptr;
    if (positions.size() == 1 && group)
        component = group->getTypeName();
}

void HexialInStream::EndGroup(const char*, const char*, int)
{
    if (positions.empty())
        return;
    cursor = positions.back().cursor;
    group = positions.back().group;
    positions.pop_back();
    // The closed group counts as one value read.
    if (cursor)
        cursor = cursor->getNext();
}

void HexialInStream::ReportShortfall(const char* name)
{
    if (reported)
        return;
    reported = true;
    Debug::Warning(
        3, __FILE__, __LINE__, "Hx::HexialInStream::Serialize",
        "The data of <%s> holds fewer values than are read: \"%s\" and the values after it keep their "
        "current content.",
        component.c_str(), name ? name : "(Unnamed)");
}

} // namespace Hx
