/*
 * Hands script calls to the window's own methods.
 */
#include "scripting/bindings/ScriptWindow.h"

#include "hexmoor/input/Window_.h"

namespace Hx::Script
{

bool GetFullscreen(Window_* self)
{
    return self->IsFullscreen();
}

void Minimize(Window_* self)
{
    self->Minimise();
}

void MinimizeWindow()
{
    // Without an instance the call quietly does nothing.
    if (Window_* window = Window_::GetInstance())
        window->Minimise();
}

} // namespace Hx::Script
