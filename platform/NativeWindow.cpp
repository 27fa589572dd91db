/*
 * Wraps one SDL window and turns SDL's events into a queue of the engine's own window events.
 * PollEvent feeds SDL events to Translate, which may queue none, one or several, and hands them
 * out in order. Create and SetClientSize record the picture size, and ToPicture and ToWindow use
 * it to convert mouse motion, cursor position and warps between window and picture. Create has to
 * succeed first, since the other window operations check for a window.
 */
#include "platform/NativeWindow.h"

#include "platform/VirtualKeyMap.h"
#include "platform/gfx/KeepGlDriverLoaded.h"

#include <cstdint>

namespace Platform
{
namespace
{

// 0 stands for a button without a code, which Translate then drops.
int MouseButtonCode(Uint8 button)
{
    // SDL numbers middle and right the other way round from the engine's codes.
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 256;
    case SDL_BUTTON_RIGHT:
        return 257;
    case SDL_BUTTON_MIDDLE:
        return 258;
    case SDL_BUTTON_X1:
        return 259;
    case SDL_BUTTON_X2:
        return 260;
    default:
        return 0;
    }
}

// Keys whose press also types a control character on Windows.
int ControlCharacter(int virtualKey)
{
    // These codes have the same number as the ASCII control character the key types, 13 being
    // carriage return, so the key code can serve as the character.
    switch (virtualKey)
    {
    case 8:
    case 9:
    case 13:
    case 27:
        return virtualKey;
    default:
        return 0;
    }
}

// Decodes UTF-8 into the one-byte characters the engine's text entry takes; characters
// beyond Latin-1 have no byte and are dropped.
void AppendCharacters(const char* utf8, std::deque<WindowEvent>& out)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and upset the
    // comparisons below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p)
    {
        unsigned codePoint = 0;
        int extra = 0;
        if (*p < 0x80)
            codePoint = *p;
        else if ((*p & 0xE0) == 0xC0)
        {
            codePoint = *p & 0x1F;
            extra = 1;
        }
        else if ((*p & 0xF0) == 0xE0)
        {
            codePoint = *p & 0x0F;
            extra = 2;
        }
        else
        {
            codePoint = *p & 0x07;
            extra = 3;
        }
        ++p;
        // Stops at the first byte that is not a continuation, so a sequence cut short does not run
        // past the terminator. For C3 A9 the first byte leaves 0x03, and (0x03 << 6) | 0x29 gives
        // 0xE9, which fits one byte and is queued.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            codePoint = (codePoint << 6) | (*p & 0x3F);
        if (codePoint > 0 && codePoint < 256)
        {
            WindowEvent event;
            event.kind = WindowEvent::Character;
            event.code = static_cast<int>(codePoint);
            out.push_back(event);
        }
    }
}

// A coordinate along a side `from` long, on the same place of a side `to` long; an empty side
// leaves it as it is.
int Rescale(int value, int from, int to)
{
    if (from <= 0 || to <= 0 || from == to)
        return value;
    // The product is taken in 64 bits because two large int values could overflow before the
    // division. The fraction is dropped.
    return static_cast<int>(static_cast<int64_t>(value) * to / from);
}

} // namespace

NativeWindow::~NativeWindow()
{
    if (window)
        SDL_DestroyWindow(window);
}

bool NativeWindow::Create(const std::string& title, int clientWidth, int clientHeight, bool fullscreen)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL chooses the window's pixel format from these attributes, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                              clientHeight, flags);
    if (!window)
        return false;
    // The picture has the requested size even when a full-screen window comes out larger; the
    // mouse conversions bridge the difference.
    pictureWidth = clientWidth;
    pictureHeight = clientHeight;
#ifdef TARVIC_SANITIZE
    // The window loaded the GL driver; a window without a device unloads it again.
    Gfx::KeepGlDriverLoaded();
#endif
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // SDL sends SDL_TEXTINPUT events only while text input is on, and Translate makes typed
    // characters from them.
    SDL_StartTextInput();
    return true;
}

bool NativeWindow::PollEvent(WindowEvent& event)
{
    SDL_Event sdl;
    // An SDL event may translate to nothing, so this goes on until something is queued or SDL has
    // no more. Events left from an earlier translation go out before SDL is asked again.
    while (pending.empty() && SDL_PollEvent(&sdl))
        Translate(sdl);
    if (pending.empty())
        return false;
    event = std::move(pending.front());
    pending.pop_front();
    return true;
}

void NativeWindow::Translate(const SDL_Event& sdl)
{
    WindowEvent event;
    switch (sdl.type)
    {
    case SDL_QUIT:
        event.kind = WindowEvent::Close;
        break;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE)
            event.kind = WindowEvent::Close;
        else if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            event.kind = WindowEvent::Resized;
            event.x = sdl.window.data1;
            event.y = sdl.window.data2;
        }
        else
            return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        event.code = VirtualKeyFromSdl(sdl.key.keysym.sym, sdl.key.keysym.scancode);
        // A key without a virtual key code is dropped.
        if (event.code == 0)
            return;
        event.kind = sdl.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
        event.repeat = sdl.key.repeat != 0;
        // Queued here rather than at the end, so that the key press comes before the character it
        // types: Enter gives KeyDown 13, then Character 13. Repeats of a held key give both again.
        pending.push_back(event);
        const int control = sdl.type == SDL_KEYDOWN ? ControlCharacter(event.code) : 0;
        if (control)
        {
            WindowEvent typed;
            typed.kind = WindowEvent::Character;
            typed.code = control;
            pending.push_back(typed);
        }
        return;
    }
    case SDL_TEXTINPUT:
        // One text event can hold several characters, each queued as its own event.
        AppendCharacters(sdl.text.text, pending);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.code = MouseButtonCode(sdl.button.button);
        if (event.code == 0)
            return;
        event.kind =
            sdl.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MouseButtonDown : WindowEvent::MouseButtonUp;
        break;
    case SDL_MOUSEWHEEL:
        event.kind = WindowEvent::MouseWheel;
        event.x = sdl.wheel.x;
        event.y = sdl.wheel.y;
        // SDL reports a flipped wheel with opposite signs; negating them gives one direction for
        // both settings.
        if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            event.x = -event.x;
            event.y = -event.y;
        }
        break;
    case SDL_MOUSEMOTION:
        event.kind = WindowEvent::MouseMotion;
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        ToPicture(event.x, event.y);
        // Relative motion stays in the mouse's own counts.
        event.dx = sdl.motion.xrel;
        event.dy = sdl.motion.yrel;
        break;
    case SDL_DROPFILE:
        event.kind = WindowEvent::FileDropped;
        event.text = sdl.drop.file ? sdl.drop.file : "";
        // SDL2 leaves freeing the dropped file's name to the receiver of the event.
        SDL_free(sdl.drop.file);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        event.kind = WindowEvent::DeviceArrived;
        // On arrival SDL gives a device index, on removal an instance id, so the two codes cannot
        // be matched with each other.
        event.code = sdl.cdevice.which;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        event.kind = WindowEvent::DeviceRemoved;
        event.code = sdl.cdevice.which;
        break;
    default:
        return;
    }
    pending.push_back(std::move(event));
}

void NativeWindow::SetClientSize(int width, int height)
{
    if (!window)
        return;
    // Recorded whether or not the window really gets this size, since mouse positions follow the
    // picture and not the window.
    pictureWidth = width;
    pictureHeight = height;
    SDL_SetWindowSize(window, width, height);
}

void NativeWindow::ToPicture(int& x, int& y) const
{
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    // With a window 1920 wide and a picture 1280 wide, x 960 becomes 960 * 1280 / 1920 = 640.
    x = Rescale(x, width, pictureWidth);
    y = Rescale(y, height, pictureHeight);
}

void NativeWindow::ToWindow(int& x, int& y) const
{
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    // The inverse of ToPicture apart from rounding: with the same widths, window x 1 becomes
    // picture x 0, which comes back as 0.
    x = Rescale(x, pictureWidth, width);
    y = Rescale(y, pictureHeight, height);
}

void NativeWindow::GetClientSize(int& width, int& height) const
{
    // Without a window both sides stay 0, which Rescale treats as empty and so leaves coordinates
    // unchanged.
    width = height = 0;
    if (window)
        SDL_GetWindowSize(window, &width, &height);
}

void NativeWindow::SetFullscreen(bool fullscreen)
{
    if (!window)
        return;
    // Has to come before the switch, because CoverDisplay returns early once the window has the
    // full-screen flag.
    if (fullscreen)
        CoverDisplay();
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Full screen on the desktop asks the window manager to lay the window over the screen, and
// without one nothing moves it: the window would keep its own size and place while SDL takes it
// for the screen's, and the picture would land in its lower left. So the window covers its
// display itself first; a window manager then has nothing left to change.
void NativeWindow::CoverDisplay()
{
    // The desktop full-screen flag contains this bit, so the test catches both kinds of full
    // screen.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
        return;
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window);
    // When the display or its bounds are unknown, the window keeps its place and SDL's own switch
    // still follows.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void NativeWindow::SetResizable(bool resizable)
{
    if (window)
        SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::Center()
{
    if (window)
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void NativeWindow::Minimise()
{
    if (window)
        SDL_MinimizeWindow(window);
}

void NativeWindow::ShowCursor(bool visible)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Cursor visibility belongs to SDL's video subsystem, so it is set even without a window;
    // relative mode waits for one.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    if (window)
        SDL_SetRelativeMouseMode(visible ? SDL_FALSE : SDL_TRUE);
}

void NativeWindow::WarpCursor(int x, int y)
{
    if (!window)
        return;
    // Callers give picture pixels, while SDL warps in window coordinates.
    ToWindow(x, y);
    SDL_WarpMouseInWindow(window, x, y);
}

void NativeWindow::GetCursorPosition(int& x, int& y) const
{
    x = y = 0;
    if (!window)
        return;
    // SDL answers with the position as of the last events it took in, in window coordinates.
    SDL_GetMouseState(&x, &y);
    ToPicture(x, y);
}

void NativeWindow::ConfineCursor(int left, int top, int right, int bottom)
{
    if (!window)
        return;
    // SDL wants a width and height, so right and bottom are exclusive: left 10 and right 110 give
    // 100 columns, 10 to 109.
    SDL_Rect area{left, top, right - left, bottom - top};
    SDL_SetWindowMouseRect(window, &area);
}

void NativeWindow::ReleaseCursor()
{
    // A null rectangle lifts the confinement.
    if (window)
        SDL_SetWindowMouseRect(window, nullptr);
}

} // namespace Platform
