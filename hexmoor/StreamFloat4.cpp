/*
 * Reads four floats in order, still trying the rest after a failure.
 */
#include "hexmoor/StreamFloat4.h"

namespace Hx
{

bool StreamFloat4(Data::IDataStream& stream, float* values)
{
    bool all = true;
    for (int i = 0; i < 4; ++i)
        all = stream.get(values[i]) && all;
    return all;
}

} // namespace Hx
