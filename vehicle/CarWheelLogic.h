#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>
#include <vector>

// Shows the wheels of a car: for every wheel of the car controller a wheel object (the disc,
// steered with the wheel and hung at its spring length) and inside it a spin object (the tyre,
// turned at the wheel's angular speed), both children of the car and placed in its frame.
class CarWheelLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarWheelLogic;

    struct WheelEntry
    {
        bool flipWheel = false;
        std::string modelName;
        std::string discName;
        Hx::GameObjectHandle spinObject;
        Hx::GameObjectHandle wheelObject;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 1; }
    // Creates the wheel and spin objects.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The world position of entry i's wheel object; zero, reported, for a bad index or an
    // entry without one.
    Hx::Vec3 GetWheelPosition(int index);
    void DestroyWheels();

    std::vector<WheelEntry> entries;
};
