/*
 * Checks a version 5 or 6 mesh file in one forward pass and exposes its arrays without copying
 * them. ReadFile moves one offset through the header, the indices and the vertices, testing the
 * counts against the bytes that remain before it reads the arrays, and stops at the first damage
 * with the reason in fault. The fields may be half filled after a refusal, so they count only when
 * the result is Read. indexData and vertexData point into the caller's bytes, which must outlive
 * their use.
 */
#include "graphics/resources/MeshFileReader.h"

#include "graphics/resources/PositionBounds.h"

#include <algorithm>
#include <cstring>

namespace Hx
{

namespace
{

constexpr size_t MaxFormatCode = 255;

} // namespace

MeshFileReader::Result MeshFileReader::ReadFile(const uint8_t* data, size_t size,
                                                const std::function<uint32_t(const std::string&)>& vertexSize)
{
    size_t at = 0;
    auto readInt = [&](int32_t& value)
    {
        // The offset never exceeds size, so the subtraction cannot wrap.
        if (size - at < 4)
            return false;
        std::memcpy(&value, data + at, 4);
        at += 4;
        return true;
    };
    auto damaged = [&](std::string why)
    {
        fault = std::move(why);
        return Damaged;
    };

    if (!readInt(version))
        return damaged("the file is too short for its version");
    if (version != 5 && version != 6)
        return BadVersion;

    // Looks at 256 bytes at most, a code of 255 characters and its NUL.
    const void* nul = std::memchr(data + at, 0, std::min(size - at, MaxFormatCode + 1));
    if (!nul)
        return damaged("the vertex format code is not terminated");
    formatCode.assign(reinterpret_cast<const char*>(data + at),
                      static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data + at)));
    at += formatCode.size() + 1;

    int32_t groups = 0;
    // Once this check is passed, the reads of the group starts below cannot run out of bytes, so
    // their results go unchecked.
    if (!readInt(groups) || groups < 0 || static_cast<uint64_t>(groups) * 4 > size - at)
        return damaged("the group count runs past the end of the file");
    indexRanges.clear();
    indexRanges.reserve(static_cast<size_t>(groups) + 1);
    for (int32_t i = 0; i < groups; ++i)
    {
        int32_t start = 0;
        readInt(start);
        indexRanges.push_back(static_cast<uint32_t>(start));
    }
    int32_t indices = 0;
    int32_t vertices = 0;
    if (!readInt(indices) || !readInt(vertices) || indices < 0 || vertices < 0)
        return damaged("the index and vertex counts are missing or negative");
    indexCount = static_cast<uint32_t>(indices);
    vertexCount = static_cast<uint32_t>(vertices);
    for (size_t i = 0; i < indexRanges.size(); ++i)
    {
        // Starts may repeat but not fall: 0, 30, 30 with 90 indices is valid and makes the second
        // group empty.
        const uint32_t previous = i == 0 ? 0 : indexRanges[i - 1];
        if (static_cast<int32_t>(indexRanges[i]) < 0 || indexRanges[i] < previous ||
            indexRanges[i] > indexCount)
            return damaged("group " + std::to_string(i) + " starts outside the indices");
    }
    indexRanges.push_back(indexCount);

    vertexBytes = vertexSize(formatCode);
    if (vertexBytes == 0 && vertexCount > 0)
        return damaged("the vertex format " + formatCode + " has no vertex size");
    const uint64_t arrays =
        static_cast<uint64_t>(indexCount) * 2 + static_cast<uint64_t>(vertexCount) * vertexBytes;
    // Seven floats of four bytes: the radius, the minimum and the maximum.
    const uint64_t trailer = version == 6 ? 28 : 0;
    if (arrays + trailer > size - at)
        return damaged("the indices and vertices run past the end of the file");
    indexData = data + at;
    vertexData = indexData + static_cast<size_t>(indexCount) * 2;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        uint16_t index;
        std::memcpy(&index, indexData + 2 * static_cast<size_t>(i), 2);
        if (index >= vertexCount)
            return damaged("index " + std::to_string(index) + " refers past " + std::to_string(vertexCount) +
                           " vertices");
    }
    at += static_cast<size_t>(arrays);

    radius = 0.0f;
    minimum = maximum = Vec3();
    if (version == 6)
    {
        float values[7];
        std::memcpy(values, data + at, sizeof(values));
        radius = values[0];
        minimum = Vec3(values[1], values[2], values[3]);
        maximum = Vec3(values[4], values[5], values[6]);
    }
    else if (!formatCode.empty() && formatCode[0] == 'p' && vertexBytes >= 12 && vertexCount > 0)
    {
        // Version 5 stores no bounds, so they come from the first three floats of each vertex; a
        // format code that does not begin with p leaves them at zero.
        PositionBounds bounds;
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            Vec3 p;
            std::memcpy(&p.x, vertexData + static_cast<size_t>(i) * vertexBytes, 12);
            bounds.Add(p);
        }
        minimum = bounds.minimum;
        maximum = bounds.maximum;
        radius = bounds.Radius();
    }
    return Read;
}

} // namespace Hx
