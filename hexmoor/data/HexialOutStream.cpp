/*
 * Builds a tree by appending to the current group, with the enclosing groups on a stack so that
 * EndGroup returns to the one BeginGroup left.
 */
#include "hexmoor/data/HexialOutStream.h"

#include "hexmoor/core/Debug.h"

namespace Hx
{

void HexialOutStream::BeginGroup(const char* name, const char* typeName, int kind)
{
    positions.push_back(group);
    if (outermostIsValue && positions.size() == 1)
        return;
    group = Append(kind);
    // With group null, nothing nested is written until EndGroup restores the outer group.
    if (!group)
        return;
    if (name)
        group->setName(name);
    if (typeName)
        group->storeTypeName(typeName);
}

void HexialOutStream::EndGroup(const char*, const char*, int)
{
    if (positions.empty())
        return;
    group = positions.back();
    positions.pop_back();
}

HexialValue* HexialOutStream::Append(int kind)
{
    HexialValue* value = group ? group->appendChild(kind) : nullptr;
    if (!value && !reported)
    {
        reported = true;
        Debug::Warning(
            3, __FILE__, __LINE__, "Hx::HexialOutStream::Serialize",
            "There is no group to write into (<%s> holds no children); the values are not written.",
            group ? group->getTypeName().c_str() : "");
    }
    return value;
}

} // namespace Hx
