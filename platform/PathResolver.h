#pragma once
#include <string>

namespace Platform
{

// Turns a path written for the original platform into one that opens here: '\' and '/'
// both separate, and a name that does not exist as written is matched without regard to
// letter case, as that file system would. A path that matches nothing comes back with its
// separators normalised, so the caller's open fails in the usual way.
std::string ResolvePath(const std::string& path);

// The same for a file about to be written: the existing file the path names, or else the new
// name inside the existing folder found as above, so a save into "saves/" lands in "Saves/".
std::string ResolvePathForWriting(const std::string& path);

} // namespace Platform
