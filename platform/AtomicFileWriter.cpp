#include "platform/AtomicFileWriter.h"

#include "platform/MoveFileNoReplace.h"
#include "platform/PathResolver.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
namespace
{

// A fresh file beside `target`, made with the rights of any new file (the umask applies);
// -1 when none can be made.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    Abandon();
}

FILE* AtomicFileWriter::Open(const std::string& newPath)
{
    Abandon();
    failed = false;
    error.clear();
    path = ResolvePathForWriting(newPath);
    const int fd = CreateTemporary(path, temporaryPath);
    if (fd >= 0)
    {
        file = fdopen(fd, "w");
        if (file)
            return file;
        error = std::strerror(errno);
        close(fd);
        unlink(temporaryPath.c_str());
    }
    else
    {
        error = std::strerror(errno);
    }
    temporaryPath.clear();
    return nullptr;
}

bool AtomicFileWriter::Commit(bool replace)
{
    if (!file)
    {
        if (error.empty())
            error = "the file was not open";
        return false;
    }
    error.clear();
    if (failed || std::ferror(file))
        error = "a write failed";
    else if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        error = std::strerror(errno);
    if (std::fclose(file) != 0 && error.empty())
        error = std::strerror(errno);
    file = nullptr;
    if (error.empty())
    {
        const bool moved = replace ? std::rename(temporaryPath.c_str(), path.c_str()) == 0
                                   : MoveFileNoReplace(temporaryPath, path);
        if (!moved)
            error = std::strerror(errno);
    }
    if (!error.empty())
        unlink(temporaryPath.c_str());
    temporaryPath.clear();
    return error.empty();
}

void AtomicFileWriter::Abandon()
{
    if (file)
    {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporaryPath.empty())
    {
        unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

} // namespace Platform
