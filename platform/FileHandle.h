#pragma once
#include <string>

namespace Platform
{

// A handle kept on a file without any access right: it holds on to the file while blocking
// no other program from reading, writing, renaming or deleting it. -1 when the file cannot
// be opened.
int OpenFileHandle(const std::string& path);
void CloseFileHandle(int handle);

} // namespace Platform
