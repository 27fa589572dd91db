#pragma once
#include <cstddef>
#include <string>

namespace Platform
{

// A whole file written in one go through AtomicFileWriter: the old file or the new one, never a
// part. False, with the old file untouched and nothing left behind, when any step fails.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

} // namespace Platform
