#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Placed in a level: once the object "Car" exists, multiplies the four friction coefficients
// of every wheel of its controller by the scalar. The change stays on the car, so each
// initialisation of the component scales the already scaled values again.
class CarFrictionScalar : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarFrictionScalar;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    float scalar = 0.0f;
    bool applied = false;
};
