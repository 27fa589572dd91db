/*
 * Converts stored ints to the other basic types; ConvertFrom goes the other way by asking the
 * source type for an int.
 */
#include "hexmoor/meta/IntMetaType.h"

#include <cstdio>

namespace Hx::Internal
{

const IntMetaType& IntMetaType::Instance()
{
    static const IntMetaType instance;
    return instance;
}

int IntMetaType::ToInt(const void* value) const
{
    return *static_cast<const int*>(value);
}

unsigned int IntMetaType::ToUnsignedInt(const void* value) const
{
    return static_cast<unsigned int>(*static_cast<const int*>(value));
}

float IntMetaType::ToFloat(const void* value) const
{
    // Beyond 2^24 not every int has a float: 16777217 becomes 16777216.
    return static_cast<float>(*static_cast<const int*>(value));
}

const char* IntMetaType::ToString(const void* value) const
{
    // Shared by all calls, so copy the text before the next one.
    static char text[16];
    std::snprintf(text, sizeof text, "%d", *static_cast<const int*>(value));
    return text;
}

void IntMetaType::ConvertFrom(void* out, const void* value, const MetaType& source) const
{
    *static_cast<int*>(out) = source.ToInt(value);
}

} // namespace Hx::Internal
