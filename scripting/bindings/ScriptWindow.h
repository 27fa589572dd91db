#pragma once

namespace Hx
{
class Window_;
}

// The script class Window_'s methods (object first, as the binding calls them) and the
// global MinimizeWindow, which acts on the game's window when there is one.
namespace Hx::Script
{

bool GetFullscreen(Window_* self);
void Minimize(Window_* self);
void MinimizeWindow();

} // namespace Hx::Script
