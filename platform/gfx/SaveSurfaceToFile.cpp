#include "platform/gfx/SaveSurfaceToFile.h"

#include "platform/WriteFileAtomically.h"
#include "platform/gfx/Device.h"

#include <stb_image_write.h>
#include <vector>

namespace Gfx
{

namespace
{

void AppendToBuffer(void* context, void* data, int size)
{
    auto* buffer = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer->insert(buffer->end(), bytes, bytes + size);
}

} // namespace

// The picture is made in memory first, so a shot that fails part-way leaves the last one whole.
bool SaveSurfaceToFile(const char* path, Device& device, const Texture* target)
{
    std::vector<uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
    if (!path || !device.ReadPixels(target, pixels, width, height) || width == 0 || height == 0)
        return false;
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(&AppendToBuffer, &png, static_cast<int>(width), static_cast<int>(height), 4,
                                pixels.data(), static_cast<int>(width * 4)))
        return false;
    return Platform::WriteFileAtomically(path, png.data(), png.size());
}

} // namespace Gfx
