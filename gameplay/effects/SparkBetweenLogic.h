#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/ISparkBetween.h"

// A streak between two ends that fades from its brightness to nothing over its lifetime and
// then destroys its object. Its creator fills every field before the first update.
class SparkBetweenLogic : public Hx::IUpdateComponent, public Vo::ISparkBetween
{
public:
    static constexpr int ComponentId = Hx::CID_SparkBetweenLogic;

    enum Mode : int
    {
        // The ends are the positions of objects A and B.
        BetweenObjects = 1,
        // The ends are points A and B.
        BetweenPoints = 2,
        // Point A in object A's frame and point B in object B's: the streak follows both.
        BetweenObjectPoints = 3,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override;
    void VSetSpark(const Hx::GameObjectHandle& a, const Hx::GameObjectHandle& b, int sparkMode, float glow,
                   float seconds) override;

    void SetLifetime(float seconds) { lifetime = seconds; }
    // Places and turns the streak between its ends, seen from the current camera.
    void UpdateStreak();

    float elapsed = 0.0f;
    float lifetime = 0.0f;
    float brightness = 0.0f;
    Hx::GameObjectHandle endA;
    Hx::GameObjectHandle endB;
    Hx::Vec3 pointA;
    Hx::Vec3 pointB;
    float width = 1.0f;
    int mode = 0;

private:
    // The two ends in the world; false when an end object is gone or the mode is unknown.
    bool FindEnds(Hx::Vec3& a, Hx::Vec3& b);
};
