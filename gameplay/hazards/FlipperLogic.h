#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A launch plate: when the car's position lies in the box the plate's scale spans, the plate's
// body is thrown up for 0.1 s, then brought back down to its rest position, armed again.
class FlipperLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FlipperLogic;

    enum Phase : int
    {
        PhaseArmed = 0,
        PhaseLaunching = 1,
        PhaseReturning = 2,
    };

    FlipperLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes nothing into a level layer: the blueprint's values stand.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    Phase phase = PhaseArmed;
    Hx::Vec3 restPosition;
    float launchTimer = 0.0f;

private:
    bool bodyReported = false;
};
