#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

class SparkBetweenLogic;

namespace Hx
{
class IStream;
class ReflectionVisitorInterface;
} // namespace Hx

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

    // The arc settings the core's ball and lightning share, in their order on the tweak bar and
    // in the level file; `owner` names the component in the message of an unknown version.
    struct Settings
    {
        float& maxDistance;
        float& perSecond;
        float& minLife;
        float& maxLife;
        float& brightness;
        float& width;
    };
    static void Reflect(Hx::ReflectionVisitorInterface* visitor, const Settings& settings);
    static void Serialize(Hx::IStream* stream, unsigned version, const char* owner, const Settings& settings);
};
