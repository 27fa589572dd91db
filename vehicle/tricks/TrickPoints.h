#pragma once
#include "vehicle/tricks/RotationClassifier.h"

namespace Vo
{

// The running trick of the fuzzy trick system: its rotations, rides and grind, and the points
// and part count they make, worked out again on the first read after a change.
class TrickPoints
{
public:
    enum Rotation
    {
        RightBarrelRolls,
        LeftBarrelRolls,
        Frontflips,
        Backflips,
        RightFrisbees,
        LeftFrisbees,
        FrontTwistsA,
        FrontTwistsB,
        BackTwistsA,
        BackTwistsB,
        RotationCount
    };

    // Shared by every fuzzy trick system; each sets them as it initialises.
    static inline float wallMinDistance = 0.0113636f;
    static inline float wallPointsPerFoot = 0.5f;
    static inline float ceilingMinDistance = 0.0113636f;
    static inline float ceilingPointsPerFoot = 0.5f;
    static inline float grindMinDistance = 80.0f;
    static inline float grindPointsPerFoot = 2.0f;

    void Clear();
    // A kind of None counts nothing.
    void AddRotation(RotationClassifier::Kind kind);
    void AddGrind(float feet);
    void AddWallRide(float miles);
    void AddCeilingRide(float miles);

    float GetPoints();
    float GetPartCount();
    float GetRotations(Rotation rotation) const { return rotations[rotation]; }
    float GetGrindFeet() const { return grindFeet; }
    float GetWallMiles() const { return wallMiles; }
    float GetCeilingMiles() const { return ceilingMiles; }

private:
    void Changed() { pointsStale = partCountStale = true; }
    void Recompute();

    float rotations[RotationCount] = {};
    float grindFeet = 0.0f;
    float wallMiles = 0.0f;
    float ceilingMiles = 0.0f;
    float points = 0.0f;
    bool pointsStale = false;
    float partCount = 0.0f;
    bool partCountStale = false;
};

} // namespace Vo
