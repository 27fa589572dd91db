#pragma once
#include <string>

namespace Platform
{

// Hands a web address to the desktop's browser (xdg-open found on PATH), started directly with
// the address as its one argument: no shell ever sees the text. The browser runs detached and
// the call returns at once, however long the browser stays open. False when it cannot start.
bool OpenUrl(const std::string& url);

} // namespace Platform
