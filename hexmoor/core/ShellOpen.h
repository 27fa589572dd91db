#pragma once

namespace Hx
{

// Opens a web address in the player's browser. Only "http://" and "https://" addresses
// are opened (addresses can come from the web site); anything else is reported and
// refused. False when refused or when no browser could be started.
bool ShellOpen(const char* target);

} // namespace Hx
