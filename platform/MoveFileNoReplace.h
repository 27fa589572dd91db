#pragma once
#include <string>

namespace Platform
{

// Renames a file unless the new name already exists, as a move on the original platform does
// (POSIX rename replaces). Atomic: of two moves to one name only the first succeeds. False
// when `to` exists, `from` does not, or the move fails otherwise; errno says which.
bool MoveFileNoReplace(const std::string& from, const std::string& to);

} // namespace Platform
