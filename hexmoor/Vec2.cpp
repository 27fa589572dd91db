/*
 * Prints both components to standard output in columns ten characters wide.
 */
#include "hexmoor/Vec2.h"

#include <cstdio>

namespace Hx
{

void Vec2::Print() const
{
    std::printf("%10f %10f\n", x, y);
}

} // namespace Hx
