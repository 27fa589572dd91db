#pragma once
#include <string>

namespace Platform
{

// Turns a path written for the original platform into one that opens here: '\' and '/'
// both separate, and a name that does not exist as written is matched without regard to
// letter case, as that file system would. A path that matches nothing comes back with its
// separators normalised, so the caller's open fails in the usual way.
std::string ResolvePath(const std::string& path);

} // namespace Platform
