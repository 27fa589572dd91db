#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A floating mine: it bobs along its own Z axis and rocks about it while the car is far, and
// flies at the car, flashing red, once the car is within its attacking distance. The car's
// body touching it blows it up. Its body is kinematic: the mine sets its velocities itself.
class AirMineLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_AirMineLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Gibs, the explosion and its sound; the mine is destroyed.
    void ExplodeAirMine();

    float rotationAmount = 0.0f;
    float floatingDistance = 0.0f;
    float floatingSpeed = 0.0f;
    float attackingDistance = 0.0f;
    float attackingSpeed = 0.0f;
    // The phase of the bobbing and of the colour pulse.
    float timer = 0.0f;

private:
    bool TouchesCar() const;
    bool bodyReported = false;
};
