#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A spiked barrel rolling on the ground: it keeps its spin up to its rate and turns its spin
// axis about the vertical so that it steers back onto the line it was launched along (after
// four seconds it steers away instead). It dies when it falls out of the world; what it does
// to the car belongs to its blueprint (its material) and the car.
class BarrelLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BarrelLogic;

    BarrelLogic() = default;
    ~BarrelLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // False, and no direction kept, when the direction has no length.
    bool SetPath(float originX, float originY, float directionX, float directionY);

    Hx::GameObjectHandle spawner;
    float spinRate = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float directionX = 0.0f;
    float directionY = 0.0f;
    float age = 0.0f;
    float flipAge = 4.0f;

private:
    void PlayImpactSound();
};
