/*
 * Holds the slow path of argument completion, entered when a call's list is shorter than the
 * parameter count.
 */
#include "hexmoor/mfcore/BoundFunction.h"

#include <algorithm>
#include <stdexcept>

namespace MFCore
{

void BoundFunction::ThrowTooFew()
{
    throw std::logic_error("Too few arguments given.");
}

void BoundFunction::AppendDefaultArguments(std::vector<Any>& arguments, int parameterCount) const
{
    const int given = static_cast<int>(arguments.size());
    const int defaults = static_cast<int>(defaultArguments.size());
    const int missing = parameterCount - given;
    // Defaults align with the last parameters: with three parameters, one argument and three
    // defaults, two are missing and start is 1, so entries 1 and 2 are appended.
    const int start = std::min(defaults, parameterCount) - missing;
    if (start < 0)
        ThrowTooFew();
    for (int i = 0; i < missing; ++i)
    {
        if (start + i >= defaults)
            ThrowTooFew();
        arguments.push_back(defaultArguments[start + i]);
    }
}

} // namespace MFCore
