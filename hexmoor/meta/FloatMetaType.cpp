/*
 * Converts stored floats to the other basic types, with defined results for values the target
 * cannot hold.
 */
#include "hexmoor/meta/FloatMetaType.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Hx::Internal
{

const FloatMetaType& FloatMetaType::Instance()
{
    static const FloatMetaType instance;
    return instance;
}

int FloatMetaType::ToInt(const void* value) const
{
    const float f = *static_cast<const float*>(value);
    // Out-of-range floats have no int; saturate instead of undefined behaviour.
    if (!(f > -2147483648.0f))
        return f != f ? 0 : INT32_MIN;
    // The bound is 2^31, as a float cannot hold INT32_MAX exactly.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int>(f);
}

unsigned int FloatMetaType::ToUnsignedInt(const void* value) const
{
    const float f = *static_cast<const float*>(value);
    // Written negated so that NaN also gives 0. The detour through 64 bits makes negative values
    // wrap: -1.0 becomes 4294967295.
    if (!(std::fabs(f) < 9.2e18f))
        return 0;
    return static_cast<unsigned int>(static_cast<int64_t>(f));
}

float FloatMetaType::ToFloat(const void* value) const
{
    return *static_cast<const float*>(value);
}

const char* FloatMetaType::ToString(const void* value) const
{
    // One buffer serves all calls: the next one overwrites the text.
    static char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(*static_cast<const float*>(value)));
    return text;
}

void FloatMetaType::ConvertFrom(void* out, const void* value, const MetaType& source) const
{
    *static_cast<float*>(out) = source.ToFloat(value);
}

} // namespace Hx::Internal
