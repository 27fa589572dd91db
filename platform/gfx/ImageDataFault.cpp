#include "platform/gfx/ImageDataFault.h"

#include <cstring>

namespace Gfx
{
namespace
{

uint32_t Little16(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0] | at[1] << 8);
}

uint32_t Little32(const uint8_t* at)
{
    return Little16(at) | Little16(at + 2) << 16;
}

uint32_t Big32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

bool StartsWith(const uint8_t* bytes, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

const char* const EndsEarly = "the file ends before its image does";

// Chunks follow one another up to IEND; the image data itself is checked while it is inflated.
std::string PngFault(const uint8_t* bytes, size_t size)
{
    size_t at = 8;
    while (size - at >= 12)
    {
        const uint64_t length = Big32(bytes + at);
        if (length + 12 > size - at)
            return EndsEarly;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
            return {};
        at += static_cast<size_t>(length) + 12;
    }
    return EndsEarly;
}

// The decoder refuses a scan that runs out; a file cut after its last scan lacks its end marker.
std::string JpegFault(const uint8_t* bytes, size_t size)
{
    for (size_t at = size; at >= 4; --at)
        if (bytes[at - 2] == 0xFF && bytes[at - 1] == 0xD9)
            return {};
    return EndsEarly;
}

// Uncompressed rows are padded to four bytes; compressed bitmaps the decoder refuses itself.
std::string BmpFault(const uint8_t* bytes, size_t size, unsigned width, unsigned height)
{
    if (size < 30)
        return EndsEarly;
    const uint32_t headerSize = Little32(bytes + 14);
    const bool core = headerSize == 12;
    if (!core && size < 34)
        return EndsEarly;
    const uint32_t bits = Little16(bytes + (core ? 24 : 28));
    const uint32_t compression = core ? 0 : Little32(bytes + 30);
    if (compression != 0 && compression != 3 && compression != 6)
        return {};
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (Little32(bytes + 10) + rowBytes * height > size)
        return EndsEarly;
    return {};
}

// Raw pixels follow the header, the identification text and the colour map; run-length
// packets are walked until they have given every pixel.
std::string TgaFault(const uint8_t* bytes, size_t size, unsigned width, unsigned height)
{
    const char* const unknown = "no TGA, PNG, BMP or JPEG image";
    if (size < 18)
        return unknown;
    const unsigned type = bytes[2];
    const bool runLength = type >= 9 && type <= 11;
    if (!runLength && (type < 1 || type > 3))
        return unknown;
    const uint64_t pixelBytes = (bytes[16] + 7u) / 8u;
    const uint64_t colourMap =
        bytes[1] ? static_cast<uint64_t>(Little16(bytes + 5)) * ((bytes[7] + 7u) / 8u) : 0;
    const uint64_t start = 18 + static_cast<uint64_t>(bytes[0]) + colourMap;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixelBytes == 0 || start > size)
        return EndsEarly;
    if (!runLength)
        return start + pixels * pixelBytes > size ? EndsEarly : std::string();
    uint64_t at = start;
    for (uint64_t given = 0; given < pixels;)
    {
        if (at >= size)
            return EndsEarly;
        const uint8_t packet = bytes[at++];
        const uint64_t count = (packet & 0x7Fu) + 1u;
        at += packet & 0x80 ? pixelBytes : count * pixelBytes;
        if (at > size)
            return EndsEarly;
        given += count;
    }
    return {};
}

} // namespace

std::string ImageDataFault(const uint8_t* bytes, size_t size, unsigned width, unsigned height)
{
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8))
        return PngFault(bytes, size);
    if (StartsWith(bytes, size, "\xFF\xD8", 2))
        return JpegFault(bytes, size);
    if (StartsWith(bytes, size, "BM", 2))
        return BmpFault(bytes, size, width, height);
    return TgaFault(bytes, size, width, height);
}

} // namespace Gfx
