#pragma once

// Opens the debug console for the standard streams (scripts call it as a global too).
void CreateConsole();
