#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Sits on the display-only cars that drive out of the start tunnel and into the end tunnel:
// runs a progress from 0 to 1 (or back) that the car's mesh fades in or out by, and tells the
// renderer where the tunnel's portal lies as seen from the car.
class IntroCarLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_IntroCarLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Progress per second; 0 stops the car.
    float rate = 0.0f;
    float progress = 0.0f;
    // World position of the portal.
    Hx::Vec3 portalPoint;
    // Unit vector toward the portal in the car's own frame.
    Hx::Vec3 portalDirection;
    float portalDistance = 0.0f;
};
