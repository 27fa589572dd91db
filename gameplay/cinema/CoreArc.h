#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

class SparkBetweenLogic;

// One lightning arc of the core: an object of one of the four "sparkdeadN" blueprints, picked
// from the engine's random stream, whose streak is given a random life between two bounds.
class CoreArc
{
public:
    // The arc's object, initialised, and its streak; null (and reported once through the flag)
    // when the blueprint or its streak is missing.
    static SparkBetweenLogic* Create(Hx::GameObjectHandle& handle, bool& missingReported);
    // From the smaller bound up to the larger; equal bounds, or bounds that are no numbers,
    // give the smaller one, so that every arc ends.
    static float Lifetime(float minLife, float maxLife);
};
