#pragma once

// The sum of weights[i] * values[i] over the sum of the weights; 0 when the weights sum to
// exactly 0 (also for a count of 0 or less).
float WeightedAverage(const float* weights, const float* values, int count);
