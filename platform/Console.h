#pragma once

namespace Platform
{

// The Windows debug console gives a GUI process standard streams. A Linux process has
// them already; this makes them unbuffered, as the console's re-opened streams are, so
// log lines reach the terminal at once and in order.
void OpenConsole();

// Detaching from the console: a Linux process keeps its terminal, so only what is pending
// on the standard streams is written out.
void CloseConsole();

// Clears the terminal and homes the cursor, as "cls" clears the console; nothing happens
// when standard output is not a terminal (a log file keeps its text).
void ClearConsole();

} // namespace Platform
