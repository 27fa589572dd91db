#pragma once
#include <string>

namespace Platform
{

// Hands a web address to the desktop's browser (xdg-open), started directly with the
// address as its one argument: no shell ever sees the text. False when it cannot start.
bool OpenUrl(const std::string& url);

} // namespace Platform
