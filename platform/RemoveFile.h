#pragma once
#include <string>

namespace Platform
{

// Deletes a file, found as the path resolver finds it. False when there was none or it could
// not be deleted; errno says why.
bool RemoveFile(const std::string& path);

} // namespace Platform
