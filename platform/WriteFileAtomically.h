#pragma once
#include <cstddef>
#include <string>

namespace Platform
{

// Writes a whole file through a temporary file in the same folder, flushed and renamed over
// `path`, so that a reader finds the old file or the new one and never a part. The folder
// and an existing file are found as ResolvePath finds them. False, with nothing left
// behind, when any step fails.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

} // namespace Platform
