/*
 * Reads four floats in order from a stream; the Vec4 form goes through a local array.
 */
#include "hexmoor/data/StreamFloat4.h"

namespace Hx
{

bool StreamFloat4(Data::IDataStream& stream, float* values)
{
    bool all = true;
    // The read stands left of && so that an earlier failure cannot skip it.
    for (int i = 0; i < 4; ++i)
        all = stream.get(values[i]) && all;
    return all;
}

bool StreamFloat4(Data::IDataStream& stream, Vec4& vector)
{
    float values[4] = {vector.x, vector.y, vector.z, vector.w};
    const bool all = StreamFloat4(stream, values);
    vector = Vec4(values[0], values[1], values[2], values[3]);
    return all;
}

} // namespace Hx
