/*
 * Replaces a file through a temporary sibling: opening creates the sibling and hands out its
 * stream, committing syncs it and renames it over the target, and abandoning deletes it. A
 * non-null stream and a non-empty temporary path mark what is still to be closed and deleted. Both
 * are reset on the way out, so cleanup can be repeated.
 */
#include "hexmoor/files/SafeFileWriter.h"

#include "hexmoor/core/Debug.h"
#include "platform/PathResolver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Hx
{

SafeFileWriter::~SafeFileWriter()
{
    Abandon();
}

FILE* SafeFileWriter::Open(const char* newPath)
{
    Abandon();
    failed = false;
    path = Platform::ResolvePath(newPath ? newPath : "");
    // The sibling shares the target's directory, so the rename stays within one file system;
    // mkstemp fills in the six X in place.
    temporaryPath = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(temporaryPath.data());
    if (descriptor < 0)
    {
        Report("Hx::SafeFileWriter::Open", std::strerror(errno));
        temporaryPath.clear();
        return nullptr;
    }
    // mkstemp makes the file private; give it the rights a plain new file would get.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    file = fdopen(descriptor, "w");
    if (!file)
    {
        Report("Hx::SafeFileWriter::Open", std::strerror(errno));
        close(descriptor);
        std::remove(temporaryPath.c_str());
        temporaryPath.clear();
    }
    return file;
}

bool SafeFileWriter::Commit()
{
    if (!file)
        return false;
    std::string reason;
    if (failed || std::ferror(file))
        reason = "a write failed";
    else if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        reason = std::strerror(errno);
    // The stream is closed even after a failure, but an earlier reason is kept.
    if (std::fclose(file) != 0 && reason.empty())
        reason = std::strerror(errno);
    file = nullptr;
    if (reason.empty() && std::rename(temporaryPath.c_str(), path.c_str()) != 0)
        reason = std::strerror(errno);
    if (reason.empty())
    {
        temporaryPath.clear();
        return true;
    }
    Report("Hx::SafeFileWriter::Commit", reason.c_str());
    std::remove(temporaryPath.c_str());
    temporaryPath.clear();
    return false;
}

void SafeFileWriter::Abandon()
{
    if (file)
    {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporaryPath.empty())
    {
        std::remove(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

void SafeFileWriter::Report(const char* function, const char* reason) const
{
    Debug::Warning(3, __FILE__, __LINE__, function,
                   "Could not write \"%s\" (%s); the previous file is unchanged.", path.c_str(), reason);
}

} // namespace Hx
