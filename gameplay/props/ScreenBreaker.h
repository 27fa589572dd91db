#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/ICarBreakable.h"

// A screen the car smashes: its own mesh is hidden and a "poster_dead" object takes its place.
// Developer pause brings it back whole, so the level editor always shows it.
class ScreenBreaker : public Hx::IUpdateComponent, public Vo::ICarBreakable
{
public:
    static constexpr int ComponentId = Hx::CID_ScreenBreaker;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float) override {}
    void VOnDevPauseBegin() override;

    // Once; later calls do nothing until the screen is restored.
    void Break();
    void VBreakByCar(const Hx::Vec3&, const Hx::Vec3&) override { Break(); }

    bool broken = false;
    Hx::GameObjectHandle deadScreen;

private:
    bool missingDeadReported = false;
};
