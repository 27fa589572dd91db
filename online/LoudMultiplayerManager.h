#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Vo
{

class ProximityCarCooler;

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. For now it only keeps the active proximity
// coolers: each frame it points the target indicator from the car to the nearest one and,
// with "HeatsAndCools" on, cools or heats the car by that cooler's factors.
class LoudMultiplayerManager : public Hx::ISystem
{
public:
    const char* VName() override { return "LoudMultiplayerManager"; }
    void VUpdate(float dt) override;

    // Coolers join while active; a cooler is listed at most once. The first one brings the
    // "TargetIndicator" object and the last one takes it away.
    static void AddCooler(ProximityCarCooler* cooler);
    static void RemoveCooler(ProximityCarCooler* cooler);
    static const std::vector<ProximityCarCooler*>& GetCoolers() { return coolers; }
    static const Hx::GameObjectHandle& GetIndicator() { return indicator; }

    bool heatsAndCools = false;

private:
    static std::vector<ProximityCarCooler*> coolers;
    static Hx::GameObjectHandle indicator;
};

} // namespace Vo
