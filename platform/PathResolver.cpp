/*
 * Maps paths with backslashes or differing letter case onto names that exist on disk. ResolvePath
 * first tries the path with its separators normalised, and walks it part by part only when that
 * fails. ResolvePathForWriting builds on it for files that may not exist yet.
 */
#include "platform/PathResolver.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace Platform
{
namespace
{

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name apart from letter case, or "".
std::string FindCaseless(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir))
    {
        if (strcasecmp(entry->d_name, name.c_str()) == 0)
        {
            // If several names differ only in case, the first in directory order wins.
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

std::string ResolvePath(const std::string& path)
{
    std::string normal = path;
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    if (normal.empty() || Exists(normal))
        return normal;

    std::string resolved;
    size_t pos = 0;
    if (normal[0] == '/')
    {
        resolved = "/";
        pos = 1;
    }
    while (pos <= normal.size())
    {
        size_t end = normal.find('/', pos);
        if (end == std::string::npos)
            end = normal.size();
        std::string part = normal.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        // With Saves/a.txt on disk, "SAVES\A.txt" grows from "Saves/" to "Saves/a.txt".
        std::string candidate = resolved + part;
        if (!Exists(candidate) && part != "." && part != "..")
        {
            std::string match = FindCaseless(resolved, part);
            // One unmatched part gives up the whole walk, so no half-corrected path comes back.
            if (match.empty())
                return normal;
            candidate = resolved + match;
        }
        resolved = candidate;
        // Keeps a trailing slash and lets the next part be appended directly.
        if (end < normal.size())
            resolved += '/';
    }
    return resolved;
}

std::string ResolvePathForWriting(const std::string& path)
{
    const std::string resolved = ResolvePath(path);
    const size_t slash = resolved.rfind('/');
    if (Exists(resolved) || slash == std::string::npos || slash == 0)
        return resolved;
    // For a new "saves/new.txt" the folder resolves to "Saves", and "/new.txt" is put back
    // unchanged.
    return ResolvePath(resolved.substr(0, slash)) + resolved.substr(slash);
}

} // namespace Platform
