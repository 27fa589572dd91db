#pragma once
#include <string>

namespace Platform
{

// Renames a file, replacing one of the new name, with both names found as the path resolver
// finds them (the new one as a file about to be written). False when the rename fails; errno
// says why.
bool RenameFile(const std::string& from, const std::string& to);

} // namespace Platform
