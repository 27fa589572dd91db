#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <vector>

namespace Hx
{
class IStream;
}

// Points that a level or blueprint lays out for a component: a group of the given type name
// holding "Vector3" values. Reading keeps at most `maxPoints` finite points and says once
// what it left out; a stream without the group leaves the points as they are.
class PointList
{
public:
    // False when reading found no group.
    static bool Serialize(Hx::IStream* stream, const char* typeName, std::vector<Hx::Vec3>& points,
                          size_t maxPoints);
};
