/*
 * Stands for the absence of a value: conversions give zero or "void" without reading their
 * argument, so a null value pointer is fine, and ConvertFrom writes nothing.
 */
#include "hexmoor/meta/VoidMetaType.h"

namespace Hx::Internal
{

const VoidMetaType& VoidMetaType::Instance()
{
    static const VoidMetaType instance;
    return instance;
}

int VoidMetaType::ToInt(const void*) const
{
    return 0;
}

unsigned int VoidMetaType::ToUnsignedInt(const void*) const
{
    return 0;
}

float VoidMetaType::ToFloat(const void*) const
{
    return 0.0f;
}

const char* VoidMetaType::ToString(const void*) const
{
    return "void";
}

void VoidMetaType::ConvertFrom(void*, const void*, const MetaType&) const
{
}

} // namespace Hx::Internal
