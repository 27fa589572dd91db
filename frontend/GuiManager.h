#pragma once
#include "gamecore/IGuiVisibility.h"
#include "graphics/IGuiRenderer.h"
#include "hexmoor/core/ISystem.h"

#include <vector>

namespace Vo
{

class GuiInterface;

// The screen layers drawn over the scene by code outside the object system, in two GUI modes:
// game (1) and editor (2). Only the current mode's layers are updated and drawn; resizes and
// device resets reach every layer. One switch hides the whole GUI (and the car's track hints).
// The editor mode pauses the game in developer pause and shows the cursor.
class GuiManager : public Hx::ISystem, public IGuiVisibility, private IGuiRenderer
{
public:
    enum Mode : int
    {
        ModeGame = 1,
        ModeEditor = 2,
    };

    GuiManager() = default;
    ~GuiManager() override;
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    static GuiManager* GetInstance() { return instance; }

    const char* VName() override { return "GuiManager"; }
    // Publishes the instance and hands the renderer its drawing and device calls.
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // The operations below act on the published instance; without one they do nothing.
    // Layers are not owned and never removed.
    static void AddInterface(GuiInterface* layer);
    static void Draw();
    static void OnResize(int width, int height);
    static void OnLostDevice();
    static void OnResetDevice();
    static void SetMode(int mode);
    static int GetMode();
    static void SetHidden(bool hidden);
    static bool IsHidden();
    static void SetCursorShown(bool shown);

    bool VIsGuiHidden() const override { return guiHidden; }
    void VSetGuiHidden(bool hidden) override { SetHidden(hidden); }
    int VGetGuiMode() const override { return mode; }
    void VSetGuiMode(int newMode) override { SetMode(newMode); }

private:
    void VDraw() override { Draw(); }
    void VOnLostDevice() override { OnLostDevice(); }
    void VOnResetDevice() override { OnResetDevice(); }
    void VOnResize(unsigned width, unsigned height) override
    {
        OnResize(static_cast<int>(width), static_cast<int>(height));
    }

    bool cursorShown = false;
    int mode = ModeGame;
    bool guiHidden = false;
    std::vector<GuiInterface*> layers;

    static inline GuiManager* instance = nullptr;
};

} // namespace Vo
