/*
 * Describes the void* kind of the reflection: each value argument is the address of a pointer, not
 * the pointer itself, and the numeric conversions work on that pointer's bits.
 */
#pragma once
#include "hexmoor/meta/MetaType.h"

namespace Hx::Internal
{

class PVoidMetaType : public MetaType
{
public:
    static const PVoidMetaType& Instance();

    const char* GetName() const override { return "void*"; }
    int GetSize() const override { return sizeof(void*); }
    int ToInt(const void* value) const override;
    unsigned int ToUnsignedInt(const void* value) const override;
    float ToFloat(const void* value) const override;
    const char* ToString(const void* value) const override;
    void ConvertFrom(void* out, const void* value, const MetaType& source) const override;
};

} // namespace Hx::Internal
