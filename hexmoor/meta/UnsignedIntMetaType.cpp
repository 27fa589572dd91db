/*
 * Converts unsigned int values to the other basic types and back through one shared instance.
 */
#include "hexmoor/meta/UnsignedIntMetaType.h"

#include <cstdio>

namespace Hx::Internal
{

const UnsignedIntMetaType& UnsignedIntMetaType::Instance()
{
    static const UnsignedIntMetaType instance;
    return instance;
}

int UnsignedIntMetaType::ToInt(const void* value) const
{
    // Values above INT_MAX wrap: 4294967295 gives -1.
    return static_cast<int>(*static_cast<const unsigned int*>(value));
}

unsigned int UnsignedIntMetaType::ToUnsignedInt(const void* value) const
{
    return *static_cast<const unsigned int*>(value);
}

float UnsignedIntMetaType::ToFloat(const void* value) const
{
    // Large values round to the nearest float step: 16777217 gives 16777216.0f.
    return static_cast<float>(*static_cast<const unsigned int*>(value));
}

const char* UnsignedIntMetaType::ToString(const void* value) const
{
    static char text[16];
    std::snprintf(text, sizeof text, "%u", *static_cast<const unsigned int*>(value));
    return text;
}

// The source type does the reading, so value must point at data of that type; a void* source
// yields its pointer's low 32 bits.
void UnsignedIntMetaType::ConvertFrom(void* out, const void* value, const MetaType& source) const
{
    *static_cast<unsigned int*>(out) = source.ToUnsignedInt(value);
}

} // namespace Hx::Internal
