#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Walks its object along the Jov_CurvePath on the same object, over and over: a trapezoidal
// speed profile (ease in, cruise, ease out), facing along the path with its local +Y, lifted
// a fixed height above it. The distance covered advances the armature's walk cycle and the
// speed sets its blend.
class Jov_CurveFollow : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Jov_CurveFollow;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int) override {}
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VUpdate(float dt) override;

    // The length of a whole trip: the ease phases count half.
    float TotalTime() const;
    // Distance along the path t seconds into the trip.
    float DistanceAt(float t) const;
    void Sanitise();

    float elapsedTime = 0.0f;
    float maxVelocity = 1.0f;
    float easeInTime = 1.0f;
    float easeOutTime = 1.0f;
    float curveLength = 10.0f;
    float heightAbove = 2.25f;
    float sampleAhead = 2.0f;
    float sampleBehind = 0.2f;
    float anim1Threshold = 1.0f;
    float anim2Threshold = 4.0f;
    float previousDistance = 0.0f;
};
