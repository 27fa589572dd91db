/*
 * Resolves a path to the name on disk and unlinks it.
 */
#include "platform/RemoveFile.h"

#include "platform/PathResolver.h"

#include <unistd.h>

namespace Platform
{

bool RemoveFile(const std::string& path)
{
    return unlink(ResolvePath(path).c_str()) == 0;
}

} // namespace Platform
