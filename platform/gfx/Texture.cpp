/*
 * Turns pixel formats and in-memory image files into OpenGL textures, and moves pixels in and out
 * of flat ones. Image files pass through Decode, which checks the header, the data and the
 * device's limits before it yields B, G, R, A bytes; flat images then go through Create, while
 * cubes and volumes fill their texture directly. The GL work binds on EditingUnit and leaves that
 * unit active, with the target it used unbound. A factory that fails after generating a GL name
 * returns null and lets the destructor delete the name.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/ImageDataFault.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image.h>

namespace Gfx
{
namespace
{

// The three format arguments of glTexImage2D: how the driver stores a texel, then the component
// order and component type of the pixels in client memory.
struct GlFormat
{
    GLint internalFormat;
    GLenum layout;
    GLenum type;
};

// Unknown, and any number outside the enum, returns false and leaves `out` unset, so callers must
// test the result first. X8R8G8B8 shares the storage of A8R8G8B8; the swizzle set in Create is
// what makes its alpha read as 1.
bool ToGl(Format format, GlFormat& out)
{
    switch (format)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case Format::A8B8G8R8:
        out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case Format::A16B16G16R16:
        out = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT};
        return true;
    case Format::A16B16G16R16F:
        out = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        return true;
    case Format::R32F:
        out = {GL_R32F, GL_RED, GL_FLOAT};
        return true;
    case Format::A32B32G32R32F:
        out = {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        return true;
    case Format::Unknown:
        break;
    }
    return false;
}

// Counts the halvings of the longer side down to 1, rounding down. 256x64 gives 9 levels (256,
// 128, ... 1), the shorter side staying at 1 once it gets there; 5x3 gives 3 (5, 2, 1).
unsigned FullChain(unsigned width, unsigned height)
{
    unsigned levels = 1;
    for (unsigned size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

// Texture work binds on a unit of its own, so the device's bindings for drawing stay put.
void BindForEditing(GLuint name)
{
    // The active unit is context state and stays at EditingUnit afterwards, so code that binds for
    // drawing has to select its own unit first.
    glActiveTexture(GL_TEXTURE0 + Texture::EditingUnit);
    glBindTexture(GL_TEXTURE_2D, name);
}

struct ImageFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using DecodedImage = std::unique_ptr<stbi_uc, ImageFree>;

// The largest image the device takes as a texture of the kind: a flat image's sides, a cube's
// face and a volume's side and depth.
unsigned MaximumSize(TextureKind kind)
{
    // Starts at 0 so that a query that writes nothing yields a limit of 0, which makes Decode
    // refuse the image.
    GLint size = 0;
    glGetIntegerv(kind == TextureKind::Cube     ? GL_MAX_CUBE_MAP_TEXTURE_SIZE
                  : kind == TextureKind::Volume ? GL_MAX_3D_TEXTURE_SIZE
                                                : GL_MAX_TEXTURE_SIZE,
                  &size);
    return size > 0 ? static_cast<unsigned>(size) : 0u;
}

// An image file in memory as A8R8G8B8 pixels (B, G, R, A bytes), top row first. The header is
// checked first: an image that the file's data cannot hold, or that is larger than the
// device's textures of the kind, is refused before anything is decoded.
DecodedImage Decode(const void* bytes, size_t size, TextureKind kind, unsigned& width, unsigned& height,
                    std::string& error)
{
    // stb takes the length as an int; a larger size would turn negative or wrap in the casts
    // below.
    if (size > static_cast<size_t>(INT32_MAX))
    {
        error = "file too large";
        return nullptr;
    }
    const stbi_uc* data = static_cast<const stbi_uc*>(bytes);
    int w = 0;
    int h = 0;
    int channels = 0;
    // Reads only the header. Refusing sides of 0 or less here also keeps the divisions by the
    // width, below and in CreateVolumeFromFileInMemory, from dividing by zero.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0)
    {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable image";
        return nullptr;
    }
    // An empty string means no fault was found; otherwise the text itself becomes the caller's
    // error.
    error = ImageDataFault(data, size, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!error.empty())
        return nullptr;
    const unsigned maximum = MaximumSize(kind);
    const unsigned side = static_cast<unsigned>(w);
    // Cube and volume images stack squares, so their file height is not a texture side. A 64x4096
    // volume image is tested as 64 across and 4096 / 64 = 64 slices, and a cube only by its face.
    // Whether the height divides evenly is left to the callers, which know the layout they need.
    const unsigned across = kind == TextureKind::Flat ? static_cast<unsigned>(h) : side;
    const unsigned slices = kind == TextureKind::Volume ? static_cast<unsigned>(h / w) : 1u;
    if (side > maximum || across > maximum || slices > maximum)
    {
        error = "an image of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than the " +
                std::to_string(maximum) + " texels a texture of the device holds across";
        return nullptr;
    }
    // The final 4 asks for four channels whatever the file holds, so the buffer is always w * h *
    // 4 bytes and the swap below can step by four.
    DecodedImage pixels(stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4));
    if (!pixels)
    {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable image";
        return nullptr;
    }
    // stb gives R, G, B, A bytes.
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
        std::swap(pixels.get()[4 * i], pixels.get()[4 * i + 2]);
    width = static_cast<unsigned>(w);
    height = static_cast<unsigned>(h);
    return pixels;
}

} // namespace

unsigned BytesPerPixel(Format format)
{
    switch (format)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
    case Format::R32F:
        return 4;
    case Format::A16B16G16R16:
    case Format::A16B16G16R16F:
        return 8;
    case Format::A32B32G32R32F:
        return 16;
    case Format::Unknown:
        break;
    }
    return 0;
}

// Allocates storage for each level without filling it, so the contents are undefined until Upload
// or rendering writes them. `error` may be null, and is written only on failure.
std::unique_ptr<Texture> Texture::Create(unsigned width, unsigned height, unsigned levels, Format format,
                                         bool renderTarget, std::string* error)
{
    GlFormat gl;
    if (!ToGl(format, gl) || width == 0 || height == 0)
    {
        if (error)
            *error = "unsupported texture format or empty size";
        return nullptr;
    }
    const unsigned chain = FullChain(width, height);
    std::unique_ptr<Texture> texture(new Texture);
    texture->width = width;
    texture->height = height;
    // A count above the full chain is cut to it: 20 levels asked of a 256x64 texture become 9.
    texture->levels = levels == 0 ? chain : std::min(levels, chain);
    texture->format = format;
    texture->renderTarget = renderTarget;

    // Errors left by earlier GL calls are drained first, or the check at the end would blame them
    // on this texture. A loop is needed because each call returns and clears just one error flag.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &texture->name);
    BindForEditing(texture->name);
    // Each side halves on its own and stops at 1: level 7 of 256x64 is 2x1, since 64 >> 7 is 0.
    for (unsigned level = 0; level < texture->levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl.internalFormat,
                     std::max(1u, width >> level), std::max(1u, height >> level), 0, gl.layout, gl.type,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level lies far beyond the chain. Without this limit a texture with a
    // shortened chain would count as incomplete and not sample properly with mipmapping filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->levels - 1));
    // Direct3D fills what a format lacks with 1: X8R8G8B8 reads alpha 1, R32F reads (r, 1, 1, 1).
    if (format == Format::X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // Alpha needs no swizzle here, as GL already reads 1 for the alpha of a red-only texture;
    // green and blue would read 0.
    if (format == Format::R32F)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    }
    BindForEditing(0);
    // Returning null destroys `texture`, whose destructor deletes the GL name generated above.
    if (glGetError() != GL_NO_ERROR)
    {
        if (error)
            *error = "the driver refused the texture";
        return nullptr;
    }
    return texture;
}

std::unique_ptr<Texture> Texture::CreateFromFileInMemory(const void* bytes, size_t size, std::string& error)
{
    unsigned width = 0;
    unsigned height = 0;
    const DecodedImage pixels = Decode(bytes, size, TextureKind::Flat, width, height, error);
    if (!pixels)
        return nullptr;
    std::unique_ptr<Texture> texture = Create(width, height, 0, Format::A8R8G8B8, false, &error);
    if (texture)
    {
        texture->Upload(0, pixels.get());
        // Upload leaves the target unbound, so the texture is bound again before the lower levels
        // are generated from level 0.
        BindForEditing(texture->name);
        glGenerateMipmap(GL_TEXTURE_2D);
        BindForEditing(0);
    }
    return texture;
}

std::unique_ptr<Texture> Texture::CreateCubeFromFileInMemory(const void* bytes, size_t size,
                                                             std::string& error)
{
    unsigned width = 0;
    unsigned height = 0;
    const DecodedImage pixels = Decode(bytes, size, TextureKind::Cube, width, height, error);
    if (!pixels)
        return nullptr;
    // Decode has held only the face width against the device's limit; the exact shape is enforced
    // here, because the loop below reads six whole faces out of the buffer.
    if (height != 6 * width)
    {
        error = "a cube image is six square faces high";
        return nullptr;
    }
    std::unique_ptr<Texture> texture(new Texture);
    texture->kind = TextureKind::Cube;
    texture->width = width;
    texture->height = width;
    texture->levels = FullChain(width, width);
    texture->format = Format::A8R8G8B8;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &texture->name);
    glActiveTexture(GL_TEXTURE0 + EditingUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Widened before multiplying so the product is formed in size_t. A 256-texel face takes 262144
    // bytes, so face 2 (+Y) starts at byte 524288.
    const size_t faceBytes = static_cast<size_t>(width) * width * 4;
    // The six face targets are consecutive enumerants in the order +X, -X, +Y, -Y, +Z, -Z, which
    // is why the stacking order of the image matters.
    for (unsigned face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, width, width, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.get() + face * faceBytes);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->levels - 1));
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (glGetError() != GL_NO_ERROR)
    {
        error = "the driver refused the texture";
        return nullptr;
    }
    return texture;
}

std::unique_ptr<Texture> Texture::CreateVolumeFromFileInMemory(const void* bytes, size_t size,
                                                               std::string& error)
{
    unsigned width = 0;
    unsigned height = 0;
    const DecodedImage pixels = Decode(bytes, size, TextureKind::Volume, width, height, error);
    if (!pixels)
        return nullptr;
    if (height % width != 0)
    {
        error = "a volume image is a whole number of square slices high";
        return nullptr;
    }
    std::unique_ptr<Texture> texture(new Texture);
    texture->kind = TextureKind::Volume;
    texture->width = width;
    texture->height = width;
    texture->depth = height / width;
    // The chain follows the longest of the three sides, depth included: 16x16 with 64 slices has 7
    // levels, not 5.
    texture->levels = FullChain(width, std::max(width, texture->depth));
    texture->format = Format::A8R8G8B8;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &texture->name);
    glActiveTexture(GL_TEXTURE0 + EditingUnit);
    glBindTexture(GL_TEXTURE_3D, texture->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Slices lie one after another in the decoded image, just as GL expects a packed volume, so a
    // single call takes the whole buffer.
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, width, width, texture->depth, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.get());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->levels - 1));
    glGenerateMipmap(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, 0);
    if (glGetError() != GL_NO_ERROR)
    {
        error = "the driver refused the texture";
        return nullptr;
    }
    return texture;
}

unsigned Texture::GetTarget() const
{
    switch (kind)
    {
    case TextureKind::Cube:
        return GL_TEXTURE_CUBE_MAP;
    case TextureKind::Volume:
        return GL_TEXTURE_3D;
    case TextureKind::Flat:
        break;
    }
    return GL_TEXTURE_2D;
}

// The device is told to forget the texture before its name goes. The name is deleted only while a
// device exists, since GL calls need a current context; a name of 0 means none was generated.
Texture::~Texture()
{
    Device::Forget(this);
    if (name && Device::Exists())
        glDeleteTextures(1, &name);
}

bool Texture::Upload(unsigned level, const void* pixels)
{
    GlFormat gl;
    if (level >= levels || kind != TextureKind::Flat || !ToGl(format, gl))
        return false;
    BindForEditing(name);
    // Pixel store settings belong to the context, not the texture. Under an alignment of 8, a
    // one-texel row of 4 bytes would be read as if padded to 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, std::max(1u, width >> level),
                    std::max(1u, height >> level), gl.layout, gl.type, pixels);
    BindForEditing(0);
    return true;
}

// `pixels` must have room for the whole level: its width times its height times BytesPerPixel,
// each side at least 1. Level 7 of a 256x64 A8R8G8B8 texture needs 2 * 1 * 4 = 8 bytes. The
// swizzles set in Create do not apply here, so X8R8G8B8 gives back the stored fourth byte.
bool Texture::Read(unsigned level, void* pixels) const
{
    GlFormat gl;
    if (level >= levels || kind != TextureKind::Flat || !ToGl(format, gl))
        return false;
    BindForEditing(name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), gl.layout, gl.type, pixels);
    BindForEditing(0);
    return true;
}

} // namespace Gfx
