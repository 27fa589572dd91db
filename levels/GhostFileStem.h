#pragma once
#include <string>

// Where a level's ghost files lie in a score folder: folder + key + "/" + the key without its
// "xml", to which the place digit and ".TzGhostBin" are appended.
std::string GhostFileStem(const std::string& folder, const std::string& fileKey);
