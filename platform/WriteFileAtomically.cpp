#include "platform/WriteFileAtomically.h"

#include "platform/PathResolver.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{

// The existing file the path names, or the new name inside the existing folder.
std::string TargetPath(const std::string& path)
{
    const std::string resolved = ResolvePath(path);
    struct stat info;
    if (stat(resolved.c_str(), &info) == 0)
        return resolved;
    const size_t slash = resolved.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return resolved;
    return ResolvePath(resolved.substr(0, slash)) + resolved.substr(slash);
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string target = TargetPath(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file readable by its owner only; a data file is as readable as any.
    fchmod(fd, 0644);
    const bool written = WriteAll(fd, data, size) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Platform
