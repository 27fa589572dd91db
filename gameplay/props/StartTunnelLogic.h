#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Sits on the level's start tunnel ("StartTunnel") and makes its mouth the car's starting
// point: the first update after the car exists sets the car's respawn point there and puts the
// car on it. The level editor calls the placement without moving the car after moving the
// tunnel.
class StartTunnelLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_StartTunnelLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Sets the respawn point of the object "Car" half a unit along the tunnel's Z axis from the
    // tunnel, with the tunnel's orientation; with `reset` the car is put there, at rest. False
    // when there is no car with a car logic.
    bool PlaceCarAtTunnel(bool reset);

    bool placed = false;

private:
    bool unusableReported = false;
};
