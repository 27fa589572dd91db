#include "platform/gfx/Texture.h"

#include "platform/gfx/Device.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image.h>

namespace Gfx
{
namespace
{

struct GlFormat
{
    GLint internalFormat;
    GLenum layout;
    GLenum type;
};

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
    glActiveTexture(GL_TEXTURE0 + Texture::EditingUnit);
    glBindTexture(GL_TEXTURE_2D, name);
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
    texture->levels = levels == 0 ? chain : std::min(levels, chain);
    texture->format = format;
    texture->renderTarget = renderTarget;

    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &texture->name);
    BindForEditing(texture->name);
    for (unsigned level = 0; level < texture->levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl.internalFormat,
                     std::max(1u, width >> level), std::max(1u, height >> level), 0, gl.layout, gl.type,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->levels - 1));
    // Direct3D fills what a format lacks with 1: X8R8G8B8 reads alpha 1, R32F reads (r, 1, 1, 1).
    if (format == Format::X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (format == Format::R32F)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    }
    BindForEditing(0);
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
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size > static_cast<size_t>(INT32_MAX))
    {
        error = "file too large";
        return nullptr;
    }
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size),
                                            &width, &height, &channels, 4);
    if (!pixels)
    {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable image";
        return nullptr;
    }
    // stb gives R, G, B, A bytes; A8R8G8B8 keeps B, G, R, A in memory.
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        std::swap(pixels[4 * i], pixels[4 * i + 2]);
    std::unique_ptr<Texture> texture = Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              Format::A8R8G8B8, false, &error);
    if (texture)
    {
        texture->Upload(0, pixels);
        BindForEditing(texture->name);
        glGenerateMipmap(GL_TEXTURE_2D);
        BindForEditing(0);
    }
    stbi_image_free(pixels);
    return texture;
}

Texture::~Texture()
{
    Device::Forget(this);
    if (name && Device::Exists())
        glDeleteTextures(1, &name);
}

bool Texture::Upload(unsigned level, const void* pixels)
{
    GlFormat gl;
    if (level >= levels || !ToGl(format, gl))
        return false;
    BindForEditing(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, std::max(1u, width >> level),
                    std::max(1u, height >> level), gl.layout, gl.type, pixels);
    BindForEditing(0);
    return true;
}

} // namespace Gfx
