#pragma once
#include "platform/WindowEvent.h"

#include <SDL.h>
#include <deque>
#include <string>

namespace Platform
{

// The game's one top-level window over SDL2, created for OpenGL. Failures are quiet, as on
// the original platform: without a window every operation does nothing.
class NativeWindow
{
public:
    NativeWindow() = default;
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Windowed without a sizing frame, or borderless full screen; centred and shown.
    bool Create(const std::string& title, int clientWidth, int clientHeight, bool fullscreen);
    SDL_Window* Handle() const { return window; }

    // The next pending event, without waiting; false when none is left.
    bool PollEvent(WindowEvent& event);

    // The size the engine takes the client area to be (the back buffer's): presenting stretches
    // the picture over the whole window, whatever size the window has become (full screen on the
    // desktop, a resized window), so mouse positions are given and taken in the picture's pixels.
    void SetClientSize(int width, int height);
    // The window's own size.
    void GetClientSize(int& width, int& height) const;
    // Full screen covers exactly the display the window is on, with or without a window manager.
    void SetFullscreen(bool fullscreen);
    void SetResizable(bool resizable);
    void Center();
    void Minimise();

    // A hidden cursor also captures the mouse, so motion arrives as relative counts.
    void ShowCursor(bool visible);
    void WarpCursor(int x, int y);
    void GetCursorPosition(int& x, int& y) const;
    // Confines the cursor to a rectangle of the client area (left, top, right, bottom).
    void ConfineCursor(int left, int top, int right, int bottom);
    void ReleaseCursor();

private:
    void Translate(const SDL_Event& sdl);
    void CoverDisplay();
    // Between a point of the window and the same point of the picture stretched over it.
    void ToPicture(int& x, int& y) const;
    void ToWindow(int& x, int& y) const;

    SDL_Window* window = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::deque<WindowEvent> pending;
};

} // namespace Platform
