/*
 * Resolves both names, then lets std::rename replace the target in one step.
 */
#include "platform/RenameFile.h"

#include "platform/PathResolver.h"

#include <cstdio>

namespace Platform
{

bool RenameFile(const std::string& from, const std::string& to)
{
    return std::rename(ResolvePath(from).c_str(), ResolvePathForWriting(to).c_str()) == 0;
}

} // namespace Platform
