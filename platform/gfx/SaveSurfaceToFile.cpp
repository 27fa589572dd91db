#include "platform/gfx/SaveSurfaceToFile.h"

#include "platform/gfx/Device.h"

#include <stb_image_write.h>
#include <vector>

namespace Gfx
{

bool SaveSurfaceToFile(const char* path, Device& device, const Texture* target)
{
    std::vector<uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
    if (!path || !device.ReadPixels(target, pixels, width, height) || width == 0 || height == 0)
        return false;
    return stbi_write_png(path, static_cast<int>(width), static_cast<int>(height), 4, pixels.data(),
                          static_cast<int>(width * 4)) != 0;
}

} // namespace Gfx
