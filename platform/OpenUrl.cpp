#include "platform/OpenUrl.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform
{
namespace
{

// The program's path as the shell's PATH search would find it, or "".
std::string FindOnPath(const std::string& program)
{
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/usr/bin:/bin";
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

bool OpenUrl(const std::string& url)
{
    const std::string program = FindOnPath("xdg-open");
    if (program.empty())
        return false;
    std::string name = "xdg-open";
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    const char* programPath = program.c_str();

    // The launcher may stay until the browser closes, so it is started by a child that exits
    // at once: the game reaps that child straight away and the launcher, orphaned, belongs to
    // the system. A pipe closed by the exec tells whether the launcher started.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0)
    {
        // Only async-signal-safe calls until the exec: the game runs other threads.
        const pid_t launcher = fork();
        if (launcher == 0)
        {
            setsid();
            execve(programPath, argv, environ);
        }
        if (launcher <= 0)
        {
            const int failure = errno;
            [[maybe_unused]] const ssize_t sent = write(report[1], &failure, sizeof failure);
        }
        _exit(launcher == 0 ? 127 : 0);
    }

    close(report[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    int failure = 0;
    ssize_t got;
    while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR)
    {
    }
    close(report[0]);
    return got == 0;
}

} // namespace Platform
