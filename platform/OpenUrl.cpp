#include "platform/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform
{

bool OpenUrl(const std::string& url)
{
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open returns once the browser has been handed the address.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace Platform
