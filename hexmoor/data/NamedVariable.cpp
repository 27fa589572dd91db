/*
 * Puts every change of a variable's text, and of its captured default, behind the same writability
 * test, and updates the integer and float views together with the text.
 */
#include "hexmoor/data/NamedVariable.h"

#include "hexmoor/data/NamedVariables.h"

#include <cmath>
#include <cstdlib>

namespace Hx
{

bool NamedVariable::IsWritable() const
{
    if (flags & Flag_ReadOnly)
        return false;
    return !(flags & Flag_DeveloperOnly) || NamedVariables::GetInstance()->IsDeveloperMode();
}

void NamedVariable::SetText(const char* text)
{
    if (!IsWritable())
        return;
    if (!text)
        text = "";
    value = String(text);
    // Both parse the leading number and ignore the rest: "12.7 m" gives 12 and 12.7, "on" gives 0
    // twice.
    intValue = std::atoi(text);
    floatValue = static_cast<float>(std::atof(text));
}

bool NamedVariable::SetFloat(float x)
{
    if (!IsWritable())
        return false;
    value.SetFloat(x);
    // Truncation of a value outside int (or not a number) has no meaning: it reads as 0.
    intValue = std::isfinite(x) && std::fabs(x) < 2147483648.0f ? static_cast<int>(x) : 0;
    floatValue = x;
    return true;
}

void NamedVariable::CaptureDefault()
{
    if (flags & Flag_NoDefault)
        return;
    if (IsWritable())
        defaultValue = value;
}

} // namespace Hx
