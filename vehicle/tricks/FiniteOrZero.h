#pragma once
#include <cmath>

namespace Vo
{

// What the trick scorers make of an input they read: a NaN or an infinity (a body thrown by a
// broken contact, a speed over a zero frame time) counts as 0, so that no such value reaches a
// score, the car's heat or the save data.
inline float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace Vo
