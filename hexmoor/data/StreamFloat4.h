#pragma once
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/math/Vec4.h"

namespace Hx
{

// Reads four consecutive floats (x, y, z, w: a Vec4 or a colour). All four reads are made
// even when one fails; true only when all four succeeded.
bool StreamFloat4(Data::IDataStream& stream, float* values);
bool StreamFloat4(Data::IDataStream& stream, Vec4& vector);

} // namespace Hx
