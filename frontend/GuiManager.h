#pragma once
#include "hexmoor/core/ISystem.h"

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system, with only the flag that hides the HUD's hints.
class GuiManager : public Hx::ISystem
{
public:
    GuiManager() { instance = this; }
    ~GuiManager() override
    {
        if (instance == this)
            instance = nullptr;
    }
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    static GuiManager* GetInstance() { return instance; }

    const char* VName() override { return "GuiManager"; }
    void VUpdate(float) override {}

    // While set, the HUD's hints (the car's wrong-way and reset prompts) stay hidden.
    bool drawingSuppressed = false;

private:
    static inline GuiManager* instance = nullptr;
};

} // namespace Vo
