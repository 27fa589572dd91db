/*
 * Resolves the path, then opens the file with O_PATH, giving a descriptor that can neither read
 * nor write.
 */
#include "platform/FileHandle.h"

#include "platform/PathResolver.h"

#include <fcntl.h>
#include <unistd.h>

namespace Platform
{

int OpenFileHandle(const std::string& path)
{
    return open(ResolvePath(path).c_str(), O_PATH | O_CLOEXEC);
}

void CloseFileHandle(int handle)
{
    if (handle >= 0)
        close(handle);
}

} // namespace Platform
