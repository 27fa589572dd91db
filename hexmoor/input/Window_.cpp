/*
 * Drains the native window's event queue once per update and turns each event into calls on the
 * input system and messages for the rest of the engine. An event first goes out raw, as a
 * WindowsMessage, and is then translated by its kind. Motion and resize events also refresh the
 * mouse position and client size kept here, which the cursor and sizing methods rely on. The 3D
 * mouse does not come through that queue, so its reports are polled separately after the events.
 */
#include "hexmoor/input/Window_.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/DeviceChange.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/Resize.h"
#include "hexmoor/messages/WindowsMessage.h"

namespace Hx
{

Window_* Window_::instance = nullptr;

Window_::Window_(const std::string& windowTitle) : title(windowTitle)
{
    // Set before the window is created, so GetInstance() already answers while Create runs.
    instance = this;
    // A failed window is silent: every later operation acts on nothing.
    window.Create(title, clientWidth, clientHeight, fullscreen);
    spaceMouse.Open();
}

Window_::~Window_()
{
    // A window constructed later has taken over the pointer by now, and destroying the older one
    // must not clear it.
    if (instance == this)
        instance = nullptr;
}

void Window_::VUpdate(float)
{
    Platform::WindowEvent event;
    while (window.PollEvent(event))
        HandleEvent(event);
    PollSpaceMouse();
}

void Window_::PollSpaceMouse()
{
    uint8_t report[64];
    size_t size;
    // A size of 0 means no report is waiting and ends the loop, so several reports that arrived
    // since the last update are all handled in this one.
    while ((size = spaceMouse.ReadReport(report, sizeof report)) > 0)
        Input_::Handle3DMouseReport(report, size);
}

void Window_::HandleEvent(const Platform::WindowEvent& event)
{
    // Subscribers see the raw event before the switch below acts on it, so during this Send the
    // input state and the stored client size are still the old ones.
    if (Message_System::Exists())
    {
        WindowsMessage raw;
        raw.window = window.Handle();
        raw.message = static_cast<uint32_t>(event.kind);
        raw.wParam = static_cast<uintptr_t>(event.code);
        Message_System::GetInstance()->Send(&raw);
    }

    using Platform::WindowEvent;
    switch (event.kind)
    {
    case WindowEvent::Close:
        if (Core* core = Core::GetInstance())
            core->SetQuit();
        break;
    case WindowEvent::KeyDown:
        // Held keys repeat on the event queue; the key table ignores them as raw input did.
        if (!event.repeat)
            Input_::HandleKey(event.code, true);
        break;
    case WindowEvent::KeyUp:
        Input_::HandleKey(event.code, false);
        break;
    case WindowEvent::MouseButtonDown:
    case WindowEvent::MouseButtonUp:
        Input_::HandleMouseButton(event.code, event.kind == WindowEvent::MouseButtonDown);
        break;
    case WindowEvent::MouseWheel:
        Input_::HandleMouseWheel(event.x, event.y);
        break;
    case WindowEvent::MouseMotion:
        // The position is absolute and is kept here for GetMouseX and GetMouseY, while dx and dy
        // pass on the movement itself.
        mouseX = event.x;
        mouseY = event.y;
        Input_::HandlePointer(event.x, event.y);
        Input_::HandleMouseMotion(event.dx, event.dy);
        break;
    case WindowEvent::Character:
        Input_::SetTypedCharacter(static_cast<char>(event.code));
        break;
    case WindowEvent::FileDropped:
    {
        FileDrop drop(event.text);
        Message_System::GetInstance()->Send(&drop);
        break;
    }
    case WindowEvent::Resized:
    {
        // The window already has this size, so it is only recorded; calling SetClientSize here
        // would resize the window again.
        clientWidth = event.x;
        clientHeight = event.y;
        if (Message_System::Exists())
        {
            Resize resize;
            resize.width = event.x;
            resize.height = event.y;
            Message_System::GetInstance()->Send(&resize);
        }
        break;
    }
    case WindowEvent::DeviceArrived:
    case WindowEvent::DeviceRemoved:
    {
        // Pads are looked for at once, but the DeviceChange message follows with a delay of 3.0.
        // Its kind is 1 for an arrival and 2 for a removal.
        if (Input_::GetInstance())
            Input_::DetectXPads();
        DeviceChange change;
        change.kind = event.kind == WindowEvent::DeviceArrived ? 1 : 2;
        Message_System::GetInstance()->SendDelayed(change, 3.0f);
        break;
    }
    }
}

void Window_::ShowCursor(bool visible)
{
    cursorVisible = visible;
    window.ShowCursor(visible);
}

// The pointer moves at once, as a warped cursor does on Windows: the warp's own mouse-move
// event may come frames later, or never while a replay stands in for the mouse.
void Window_::SetCursorPosition(const Vec2& point)
{
    // The warp takes whole pixels, so 10.7 becomes 10, while the input system is handed the point
    // with its fraction.
    window.WarpCursor(static_cast<int>(point.x), static_cast<int>(point.y));
    Input_::SetPointerPosition(point);
}

Vec2 Window_::GetCursorPosition() const
{
    if (Input_::GetInstance())
        return Input_::GetPointerPosition();
    int x, y;
    window.GetCursorPosition(x, y);
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

void Window_::ClipCursorToWindow()
{
    // At 1920x1080 the insets are 720 and 405, which confines the cursor to the rectangle from
    // (720, 405) to (1200, 675), a quarter of the client area's width and height. The
    // multiplication comes before the integer division so that 3/8 does not round to 0.
    const int insetX = (3 * clientWidth) / 8;
    const int insetY = (3 * clientHeight) / 8;
    window.ConfineCursor(insetX, insetY, clientWidth - insetX, clientHeight - insetY);
}

void Window_::ReleaseCursor()
{
    window.ReleaseCursor();
}

void Window_::SetClientSize(int width, int height)
{
    clientWidth = width;
    clientHeight = height;
    window.SetClientSize(width, height);
    // Only a framed window is centred again, since its new size would otherwise leave it off
    // centre.
    if (!fullscreen)
        window.Center();
}

void Window_::SetFullscreen(bool value)
{
    fullscreen = value;
    window.SetFullscreen(value);
}

void Window_::ApplyWindowedStyle()
{
    window.SetFullscreen(false);
    window.SetResizable(true);
    // Uses the client size last stored by SetClientSize or a resize event, and centres afterwards
    // because the position depends on that size.
    window.SetClientSize(clientWidth, clientHeight);
    window.Center();
}

void Window_::Center()
{
    window.Center();
}

void Window_::Minimise()
{
    window.Minimise();
}

} // namespace Hx
