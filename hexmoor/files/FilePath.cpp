/*
 * Converts between a full path and its folder, name and extension, and tests whether the path can
 * be opened.
 */
#include "hexmoor/files/FilePath.h"

#include "platform/PathResolver.h"

#include <fstream>

namespace Hx
{

// Both separators go in even around empty parts: "data" and "town" with no extension give
// "data/town.".
void FilePath::Join(const char* dir, const char* fileName, const char* ext)
{
    flag = 0;
    directory = dir ? dir : "";
    name = fileName ? fileName : "";
    extension = ext ? ext : "";
    full = directory + "/" + name + "." + extension;
}

void FilePath::Split(const char* path)
{
    flag = 0;
    full = path ? path : "";
    size_t separator = full.rfind('/');
    if (separator == std::string::npos)
        separator = full.rfind('\\');
    std::string rest;
    if (separator == std::string::npos)
    {
        directory.clear();
        rest = full;
    }
    else
    {
        directory = full.substr(0, separator);
        rest = full.substr(separator + 1);
    }
    // Only the part after the separator is searched, so a dot in a folder name doesn't count:
    // "maps.old/town" has no extension.
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos)
    {
        name = rest;
        extension.clear();
    }
    else
    {
        name = rest.substr(0, dot);
        extension = rest.substr(dot + 1);
    }
}

bool FilePath::Exists() const
{
    std::ifstream file(Platform::ResolvePath(full));
    return file.good();
}

} // namespace Hx
