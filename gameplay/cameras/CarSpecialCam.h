#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// An orbit about the car worked by the 3D mouse: its first button makes this camera current,
// its rotation turns the view and its second translation axis moves the camera in and out.
// The camera always looks at the car; without a 3D mouse it holds its view.
class CarSpecialCam : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarSpecialCam;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float distance = 20.0f;
};
