#pragma once
#include "frontend/GuiInterface.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/text/String.h"

#include <vector>

namespace Vo
{

// Starts and stops the tweak-bar library, registers the engine's custom tweak types (vectors,
// colours, matrices and the enumerations of music, levels, announcer phrases, achievements and
// palette slots), and is the editor-mode GUI layer that draws the bars.
class AtbManager : public Hx::ISystem, public GuiInterface
{
public:
    struct CustomType
    {
        Hx::String name;
        // 0 when the definition failed.
        int type = 0;
    };

    AtbManager() = default;
    ~AtbManager() override;
    AtbManager(const AtbManager&) = delete;
    AtbManager& operator=(const AtbManager&) = delete;

    const char* VName() override { return "AtbManager"; }
    void VInitialize() override;
    void VShutdown() override;
    // Both the system's and the layer's frame step: nothing to do.
    void VUpdate(float) override {}

    void VDraw() override;
    void VOnLostDevice() override;
    void VOnResetDevice() override {}
    void VOnResize(int width, int height) override;
    bool VIsEnabled() override { return enabled; }
    void VSetEnabled(bool value) override { enabled = value; }
    int VGetMode() override { return 2; }
    const char* VGetName() override;

    // The library type registered under a custom type name; 0 when there is none (or no
    // initialised manager).
    static int GetCustomType(const Hx::String& name);

private:
    std::vector<CustomType> customTypes;

    static inline AtbManager* instance = nullptr;
};

} // namespace Vo
