#pragma once
#include "graphics/animation/FlockParameters.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

namespace Hx
{
class Transform;
}

// One member of a flock (birds, a school of fish): steers itself by five prioritised
// accelerations (obstacle avoidance, separation, cohesion, alignment, seeking a target in the
// flock's zone), turns toward its velocity, keeps itself level, and hands three swim values
// to its render mesh's effect through the third column of its orientation.
class Flocking : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Flocking;

    ~Flocking() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // A random point of the flock's zone; without zones, where the car will be in three
    // seconds; without a car the target stays.
    void PickTarget();
    // Refills the neighbour list: registered members within reach ahead of this one, in
    // registration order, three times over when nearly straight ahead.
    static void GatherNeighbours(Hx::Transform* member);

    static FlockParameters parameters;
    static std::vector<Hx::Transform*> neighbours;
    static std::vector<Hx::Vec3> defaultTargets;

    Hx::Vec3 velocity;
    Hx::Vec3 localVelocity;
    Hx::Vec3 avoidance;
    float bendFactor = 150.0f;
    float turnStartSpeed = 3.0f;
    float fullTurnSpeed = 100.0f;
    float thrustOffset = -3.0f;
    float maxSwimRate = 5.0f;
    float swimRateFactor = 0.5f;
    float amplitudeFactor = 0.1f;
    float swimPhase = 0.0f;
    float smoothedThrust = 0.0f;
    Hx::Vec3 target;

private:
    Hx::Vec3 Avoidance(const Hx::Vec3& position, float dt);
    void Turn(float& bend);

    bool registered = false;
};
