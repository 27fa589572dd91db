/*
 * Converts values stored as `const char*`, with numbers parsed by the C library's lenient
 * functions: "12abc" gives 12 and "abc" gives 0.
 */
#include "hexmoor/meta/CStringMetaType.h"

#include <cstdlib>

namespace Hx::Internal
{

const CStringMetaType& CStringMetaType::Instance()
{
    static const CStringMetaType instance;
    return instance;
}

namespace
{

// `value` is the address of the pointer, not of the characters; a null pointer reads as empty
// text.
const char* Text(const void* value)
{
    const char* text = *static_cast<const char* const*>(value);
    return text ? text : "";
}

} // namespace

int CStringMetaType::ToInt(const void* value) const
{
    return std::atoi(Text(value));
}

unsigned int CStringMetaType::ToUnsignedInt(const void* value) const
{
    // Parsed as signed first, so "-1" becomes 4294967295.
    return static_cast<unsigned int>(std::atoi(Text(value)));
}

float CStringMetaType::ToFloat(const void* value) const
{
    return static_cast<float>(std::atof(Text(value)));
}

const char* CStringMetaType::ToString(const void* value) const
{
    return Text(value);
}

// Stores only the pointer; the characters stay with the source.
void CStringMetaType::ConvertFrom(void* out, const void* value, const MetaType& source) const
{
    *static_cast<const char**>(out) = source.ToString(value);
}

} // namespace Hx::Internal
