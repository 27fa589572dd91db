#pragma once

// Opens the debug console for the standard streams (scripts call it as a global too).
void CreateConsole();

// Detaches the process from its debug console.
void RemoveConsole();

// Clears the debug console's text.
void ClearConsole();
