#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Gfx
{

// Why an image file held in memory cannot give the `width` x `height` image its header
// describes, or nothing when it can: a file that is no TGA, PNG, BMP or JPEG image, or one
// that ends before its pixels do. Checked on the file's own structure, before anything is
// decoded, so a header that claims a huge image costs nothing.
std::string ImageDataFault(const uint8_t* bytes, size_t size, unsigned width, unsigned height);

} // namespace Gfx
