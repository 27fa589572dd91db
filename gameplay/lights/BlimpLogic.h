#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// An airship that cruises forward and slowly yaws toward a point ahead of the camera, so it
// stays in the sky the player looks at. It makes four searchlights ("searchlight1" to
// "searchlight4") as its children when it starts; its rigid body moves it.
class BlimpLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BlimpLogic;
    static constexpr int SearchlightCount = 4;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Units per second.
    float speed = 0.0f;
    // Radians per second.
    float rotSpeed = 0.0f;
    float targetDist = 0.0f;

private:
    bool bodyReported = false;
};
