#pragma once

namespace Gfx
{

class Device;
class Texture;

// Writes the back buffer (null) or a render target as a PNG file, top row first.
bool SaveSurfaceToFile(const char* path, Device& device, const Texture* target);

} // namespace Gfx
