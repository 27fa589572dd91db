/*
 * Prints the four components to standard output in columns ten characters wide.
 */
#include "hexmoor/Vec4.h"

#include <cstdio>

namespace Hx
{

void Vec4::Print() const
{
    std::printf("%10f %10f %10f %10f\n", x, y, z, w);
}

} // namespace Hx
