/*
 * Builds per-user folder paths from environment variables, falling back to a subfolder of HOME,
 * and makes single directories. Paths are worked out afresh on each call and come back whether or
 * not the folder exists.
 */
#include "platform/SpecialFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace Platform
{
namespace
{

std::string FromEnvironment(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return {};
    return std::string(home) + "/" + homeRelative;
}

} // namespace

std::string GetSpecialFolder(SpecialFolder folder)
{
    switch (folder)
    {
    case SpecialFolder::Desktop:
        return FromEnvironment("XDG_DESKTOP_DIR", "Desktop");
    case SpecialFolder::Documents:
        return FromEnvironment("XDG_DOCUMENTS_DIR", "Documents");
    case SpecialFolder::RoamingAppData:
        return FromEnvironment("XDG_CONFIG_HOME", ".config");
    case SpecialFolder::LocalAppData:
        return FromEnvironment("XDG_DATA_HOME", ".local/share");
    }
    return {};
}

bool MakeDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0)
        return true;
    // A file of that name is no folder to write into.
    struct stat existing;
    // errno must be tested before stat runs, since stat may overwrite it.
    return errno == EEXIST && stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
}

} // namespace Platform
