/*
 * Writes through a temporary file that is renamed onto the target at commit. Open creates the
 * temporary, the caller writes to the returned stream, and Commit or Abandon ends the cycle; a
 * non-empty temporaryPath marks a file this writer still has to move or delete. The temporary's
 * name carries the process number, which RemoveLeftovers parses back to tell abandoned files from
 * those in use.
 */
#include "platform/AtomicFileWriter.h"

#include "platform/MoveFileNoReplace.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace Platform
{
namespace
{

constexpr const char* TemporaryMark = ".tmp-";

// The temporary file's name: the target's, the mark, the writing process and a serial number.
std::string TemporaryName(const std::string& target, pid_t process, unsigned serial)
{
    // Process 123 writing a.txt for the first time gives "a.txt.tmp-123-0".
    return target + TemporaryMark + std::to_string(process) + "-" + std::to_string(serial);
}

bool AllDigits(const std::string& text)
{
    // At most 19 digits always fit an unsigned long long, so std::stoull in WriterOf cannot throw.
    return !text.empty() && text.size() < 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that wrote a file named by TemporaryName, or 0 for any other name.
pid_t WriterOf(const std::string& name)
{
    // The last mark counts, since the target's own name may contain one; a mark at the very start
    // leaves no target name.
    const size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string numbers = name.substr(mark + std::strlen(TemporaryMark));
    const size_t dash = numbers.find('-');
    if (dash == std::string::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)))
        return 0;
    const unsigned long long process = std::stoull(numbers.substr(0, dash));
    // The number ends up in kill, where zero or a negative value would address process groups.
    return process > 0 && process <= static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())
               ? static_cast<pid_t>(process)
               : 0;
}

// A fresh file beside `target`, made with the rights of any new file (the umask applies);
// -1 when none can be made.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    // The counter is shared by all writers in the process, and being atomic it gives threads
    // different names.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = TemporaryName(target, getpid(), serial++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already taken, perhaps by a dead process with the same number, and
        // the next serial is tried. Other errors would only repeat, so they end the loop.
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
    // An earlier uncommitted file has to go first, because its temporaryPath is overwritten below.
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
        // The reason is saved before close and unlink can change errno.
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
        // A reason left by a failed Open is kept rather than replaced by the general one.
        if (error.empty())
            error = "the file was not open";
        return false;
    }
    error.clear();
    // The data must be on disk before the rename; otherwise a system crash could leave the new
    // name on incomplete contents.
    if (failed || std::ferror(file))
        error = "a write failed";
    else if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        error = std::strerror(errno);
    // The stream is closed whatever happened before, and the first error recorded wins.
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

int AtomicFileWriter::RemoveLeftovers(const std::string& folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    // Symbolic links are neither followed nor deleted: only files a writer made are taken.
    for (fs::recursive_directory_iterator
             entry(ResolvePath(folder), fs::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error))
    {
        const pid_t writer = WriterOf(entry->path().filename().string());
        std::error_code kindError;
        // Files of this very process are skipped, as another writer may be using them.
        if (writer == 0 || writer == getpid() || entry->is_symlink(kindError) ||
            !entry->is_regular_file(kindError))
            continue;
        // Only a process that is gone has left its file for good.
        if (kill(writer, 0) != 0 && errno == ESRCH && unlink(entry->path().c_str()) == 0)
            ++removed;
    }
    return removed;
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
