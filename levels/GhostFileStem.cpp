#include "levels/GhostFileStem.h"

#include <algorithm>

// A key shorter than its "xml" loses all it has, not more.
std::string GhostFileStem(const std::string& folder, const std::string& fileKey)
{
    const size_t cut = std::min<size_t>(3, fileKey.size());
    return folder + fileKey + "/" + fileKey.substr(0, fileKey.size() - cut);
}
