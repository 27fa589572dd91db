#pragma once
#include "hexmoor/core/ISystem.h"

#include <vector>

namespace Vo
{

class ProximityCarCooler;

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. For now it only keeps the list of the active
// proximity coolers.
class LoudMultiplayerManager : public Hx::ISystem
{
public:
    const char* VName() override { return "LoudMultiplayerManager"; }
    void VUpdate(float) override {}

    // Coolers join while active; a cooler is listed at most once.
    static void AddCooler(ProximityCarCooler* cooler);
    static void RemoveCooler(ProximityCarCooler* cooler);
    static const std::vector<ProximityCarCooler*>& GetCoolers() { return coolers; }

private:
    static std::vector<ProximityCarCooler*> coolers;
};

} // namespace Vo
