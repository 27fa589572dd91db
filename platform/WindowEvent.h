#pragma once
#include <string>

namespace Platform
{

// What the window's event pump reports, already in the engine's terms (virtual-key codes,
// the engine's mouse button codes), as the Windows window procedure saw them.
struct WindowEvent
{
    enum Kind
    {
        Close,           // the window was closed (close box, Alt+F4, the session ending)
        KeyDown,         // code: virtual key; repeat: a held key's auto-repeat
        KeyUp,           // code: virtual key
        MouseButtonDown, // code: 256 left, 257 right, 258 middle, 259, 260
        MouseButtonUp,
        MouseWheel,    // x, y: notches (positive y away from the user, positive x right)
        MouseMotion,   // x, y: client position; dx, dy: relative motion
        Character,     // code: the typed character (one byte, Latin-1)
        FileDropped,   // text: the path
        Resized,       // x, y: the new client size
        DeviceArrived, // a game pad was plugged in
        DeviceRemoved, // a game pad was removed
    };

    Kind kind = Close;
    int code = 0;
    bool repeat = false;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    std::string text;
};

} // namespace Platform
