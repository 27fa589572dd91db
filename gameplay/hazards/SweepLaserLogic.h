#pragma once
#include "gameplay/hazards/LaserState.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A gate of "Number Of Lasers" beams that slide to and fro across the gate while the whole gate
// spins about its own Y axis. A firing beam heats the car when a ray along it meets the car
// before anything else.
class SweepLaserLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SweepLaserLogic;
    // More beams than this could not fit the gate's width apart; a larger count is clamped.
    static constexpr int MaxLasers = 64;

    SweepLaserLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;
    void VOnActivate() override;
    void VOnDeactivate() override;

    void BuildBeams(bool create);
    bool BeamHitsCar(Hx::GameObject& beam) const;

    std::vector<Hx::GameObjectHandle> beams;
    float laserSpeed = 0.0f;
    float laserRotationSpeed = 0.0f;
    float timer = 0.0f;
    float duration = 1.0f;
    float slideOffset = 0.0f;
    LaserState state = LaserOff;
    int slideDirection = 1;
    int numberOfLasers = 0;
    int builtCount = 0;
    Hx::Mtx33 restOrientation = Hx::Mtx33::Identity();

private:
    Hx::GameObject* CreateBeam();
    void SetSpin(const Hx::Vec3& angularVelocity);
    bool initialized = false;
    bool missingReported = false;
    bool countReported = false;
    bool bodyReported = false;
};
