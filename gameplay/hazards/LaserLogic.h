#pragma once
#include "gameplay/hazards/LaserState.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A fixed gate of five parallel "laser" beams hanging down the gate's local Z. It arms while
// the viewer is near, warms up, charges and fires; every firing beam that crosses the car's
// box heats the car, whose own overheat rule wrecks it.
class LaserLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_LaserLogic;
    static constexpr int BeamCount = 5;

    LaserLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes nothing into a level layer: the blueprint's values stand.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnActivate() override;
    void VOnDeactivate() override;

    // Lays the beams out from the owner's transform; `create` makes them first.
    void BuildBeams(bool create);
    // Bit k set when beam k's line crosses the box of the car's mesh.
    unsigned FindBeamsOnCar(Hx::GameObject& carObject);

    std::vector<Hx::GameObjectHandle> beams;
    float timer = 0.0f;
    float duration = 1.0f;
    LaserState state = LaserOff;

private:
    bool initialized = false;
    bool missingReported = false;
};
