#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/Vec2.h"
#include "platform/NativeWindow.h"
#include "platform/SpaceMouse.h"

#include <string>

namespace Hx
{

// The game's one top-level window. It pumps the window's events once per frame and turns
// them into engine messages and input: keys, mouse and typed characters go to the input
// system, dropped files become FileDrop messages, pad arrival and removal a delayed
// DeviceChange, size changes Resize messages, and closing the window sets the quit flag.
class Window_ : public ISystem
{
public:
    explicit Window_(const std::string& title);
    ~Window_() override;

    static Window_* GetInstance() { return instance; }
    static const char* GetClassName() { return "Window_"; }

    const char* VName() override { return "Window"; }
    void VUpdate(float dt) override;

    void ShowCursor(bool visible);
    bool IsCursorVisible() const { return cursorVisible; }
    // Client pixels, y down, in the size the client area was given (the back buffer's) whatever
    // size the window shows it at. The position is the input system's pointer, a replay's
    // included; without an input system, the cursor's own.
    void SetCursorPosition(const Vec2& point);
    Vec2 GetCursorPosition() const;
    // Confines the cursor to the middle of the client area (3/8 in from each side).
    void ClipCursorToWindow();
    void ReleaseCursor();
    void SetClientSize(int width, int height);
    // Back from full screen: a resizable window with a frame, centred.
    void ApplyWindowedStyle();
    void Center();
    void Minimise();

    int GetClientWidth() const { return clientWidth; }
    int GetClientHeight() const { return clientHeight; }
    bool IsFullscreen() const { return fullscreen; }
    void SetFullscreen(bool value);
    int GetMouseX() const { return mouseX; }
    int GetMouseY() const { return mouseY; }
    const std::string& GetTitle() const { return title; }
    Platform::NativeWindow& GetNativeWindow() { return window; }

private:
    void HandleEvent(const Platform::WindowEvent& event);
    void PollSpaceMouse();

    static Window_* instance;

    int clientWidth = 1920;
    int clientHeight = 1080;
    bool fullscreen = false;
    bool cursorVisible = true;
    std::string title;
    Platform::NativeWindow window;
    Platform::SpaceMouse spaceMouse;
    int mouseX = 0;
    int mouseY = 0;
};

} // namespace Hx
