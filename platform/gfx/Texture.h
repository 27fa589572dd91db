#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Gfx
{

// Pixel formats by their Direct3D 9 numbers; the names give the components from the most
// significant bit down, so A8R8G8B8 lies in memory as B, G, R, A bytes.
enum class Format : uint32_t
{
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    A8B8G8R8 = 32,
    A16B16G16R16 = 36,
    A16B16G16R16F = 113,
    R32F = 114,
    A32B32G32R32F = 116,
};

// Bytes of one pixel of a format, 0 for Unknown.
unsigned BytesPerPixel(Format format);

// The shapes of texture that image files make: flat (2D), cube and volume.
enum class TextureKind
{
    Flat,
    Cube,
    Volume,
};

// A 2D texture, optionally usable as a render target, or a cube or volume texture made from
// an image file. Row 0 is the top of the image and
// texture coordinate (0, 0) its top-left corner, in uploads, reads and rendering alike.
class Texture
{
public:
    // levels 0 makes the whole mip chain. Null (with the reason) when the format is Unknown,
    // a size is 0 or the driver refuses.
    static std::unique_ptr<Texture> Create(unsigned width, unsigned height, unsigned levels, Format format,
                                           bool renderTarget, std::string* error = nullptr);
    // Decodes an image file (TGA, PNG, BMP, JPEG) held in memory into an A8R8G8B8 texture
    // with its whole mip chain. Null (with the reason) for a file that ends before its image
    // does and for an image larger than the device's textures.
    static std::unique_ptr<Texture> CreateFromFileInMemory(const void* bytes, size_t size,
                                                           std::string& error);
    // A cube texture from an image of its six square faces stacked from top to bottom in
    // the order +X, -X, +Y, -Y, +Z, -Z (six times as high as wide), with its mip chain.
    static std::unique_ptr<Texture> CreateCubeFromFileInMemory(const void* bytes, size_t size,
                                                               std::string& error);
    // A volume texture from an image of its square depth slices stacked from top to bottom,
    // depth 0 first (a whole number of widths high), with its mip chain.
    static std::unique_ptr<Texture> CreateVolumeFromFileInMemory(const void* bytes, size_t size,
                                                                 std::string& error);
    ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces one mip level from pixels in the format's memory layout, top row first,
    // rows packed. False for a level the texture does not have, and for cube and volume
    // textures.
    bool Upload(unsigned level, const void* pixels);
    // The pixels of one mip level in the format's memory layout, top row first, rows packed.
    // False where Upload would be.
    bool Read(unsigned level, void* pixels) const;

    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }
    unsigned GetDepth() const { return depth; }
    unsigned GetLevels() const { return levels; }
    TextureKind GetKind() const { return kind; }
    // The OpenGL target the texture binds to.
    unsigned GetTarget() const;
    Format GetFormat() const { return format; }
    bool IsRenderTarget() const { return renderTarget; }
    unsigned GetName() const { return name; }

    // The texture unit that creation and uploads bind on; drawing never samples from it.
    static constexpr unsigned EditingUnit = 15;

private:
    Texture() = default;

    unsigned name = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 1;
    unsigned levels = 0;
    TextureKind kind = TextureKind::Flat;
    Format format = Format::Unknown;
    bool renderTarget = false;
};

} // namespace Gfx
