/*
 * Reads a void* value through its address and narrows it to the other basic types, with one shared
 * instance serving every caller.
 */
#include "hexmoor/meta/PVoidMetaType.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Hx::Internal
{

const PVoidMetaType& PVoidMetaType::Instance()
{
    static const PVoidMetaType instance;
    return instance;
}

namespace
{

uintptr_t Bits(const void* value)
{
    return reinterpret_cast<uintptr_t>(*static_cast<const void* const*>(value));
}

} // namespace

int PVoidMetaType::ToInt(const void* value) const
{
    // Only the low 32 bits survive: 0x100000010 gives 16, and low bits 0xFFFFFFFF give -1.
    return static_cast<int>(static_cast<uint32_t>(Bits(value)));
}

unsigned int PVoidMetaType::ToUnsignedInt(const void* value) const
{
    return static_cast<uint32_t>(Bits(value));
}

float PVoidMetaType::ToFloat(const void* value) const
{
    // The pointer's low 32 bits reinterpreted, not converted.
    const uint32_t low = static_cast<uint32_t>(Bits(value));
    float f;
    // Copying the bytes keeps the bit pattern without breaking aliasing rules, so low bits
    // 0x3F800000 give 1.0f.
    std::memcpy(&f, &low, sizeof f);
    return f;
}

const char* PVoidMetaType::ToString(const void* value) const
{
    static char text[2 + 2 * sizeof(void*) + 8];
    std::snprintf(text, sizeof text, "%p", *static_cast<const void* const*>(value));
    return text;
}

// Leaves out untouched, whatever the source type.
void PVoidMetaType::ConvertFrom(void*, const void*, const MetaType&) const
{
}

} // namespace Hx::Internal
