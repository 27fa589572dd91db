#pragma once
#include <cstdint>

// The process-wide random stream (xorshift128, main thread only) that props, hazards,
// flocks and effects draw from. It starts from the published initial state, so a run
// draws the same numbers every time unless someone seeds it.

// One step; the new state word w.
uint32_t RandomU32();
// One step; w times 2^-15, a value in [0, 131072).
float RandomRawFloat();
double RandomRawDouble();
// Zero arguments leave their words: a sets x; a non-zero b sets y, z and w.
void RandomSeed(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// From the smaller to the larger bound, both included, compared as unsigned numbers.
uint32_t RandomInt(uint32_t a, uint32_t b);
// From the smaller bound up to, not including, the larger.
float RandomFloat(float a, float b);
double RandomDouble(double a, double b);
