#pragma once
#include <string>

namespace Platform
{

// Shows a modal error box (title, text, one OK button). Without a display, or with
// TARVIC_NO_ERROR_BOX=1 in the environment, the text only goes to standard error, so
// that unattended runs never block. Returns once the box is closed.
void ShowErrorBox(const std::string& title, const std::string& text);

// Makes the mouse cursor visible again, as the Windows error path does before its box.
void ShowCursorForErrorBox();

} // namespace Platform
