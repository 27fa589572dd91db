/*
 * Declares the conversions for a value slot that holds a `const char*`, reached through untyped
 * pointers.
 */
#pragma once
#include "hexmoor/meta/MetaType.h"

namespace Hx::Internal
{

class CStringMetaType : public MetaType
{
public:
    static const CStringMetaType& Instance();

    const char* GetName() const override { return "C-style string"; }
    int GetSize() const override { return sizeof(const char*); }
    int ToInt(const void* value) const override;
    unsigned int ToUnsignedInt(const void* value) const override;
    float ToFloat(const void* value) const override;
    // Hands back the stored pointer without copying, so the text lasts only as long as its owner
    // keeps it.
    const char* ToString(const void* value) const override;
    void ConvertFrom(void* out, const void* value, const MetaType& source) const override;
};

} // namespace Hx::Internal
