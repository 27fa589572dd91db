#pragma once

namespace Platform
{

// The Windows debug console gives a GUI process standard streams. A Linux process has
// them already; this makes them unbuffered, as the console's re-opened streams are, so
// log lines reach the terminal at once and in order.
void OpenConsole();

} // namespace Platform
