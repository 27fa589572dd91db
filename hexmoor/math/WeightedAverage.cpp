/*
 * Gathers both sums in one pass, then divides: weights 1, 3 and values 10, 20 give 70 / 4 = 17.5.
 */
#include "hexmoor/math/WeightedAverage.h"

float WeightedAverage(const float* weights, const float* values, int count)
{
    float weighted = 0.0f;
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        weighted += weights[i] * values[i];
        total += weights[i];
    }
    return total == 0.0f ? 0.0f : weighted / total;
}
