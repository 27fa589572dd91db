#pragma once
#include <string>

namespace Platform
{

// Copies a file to a name that does not exist yet: the copy appears whole or not at all, and
// an existing file of that name is never touched. False when `to` exists or a step fails.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

} // namespace Platform
