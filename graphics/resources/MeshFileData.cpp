/*
 * Fills a mesh from the chunks a ChunkReader hands over and derives from them what drawing needs.
 * Parse sends each chunk to the method for its name, and those methods check the payload through a
 * PayloadCursor before they store it, so a bad chunk leaves the earlier values as they were. The
 * attribute list is the key to the vertex bytes: attributes lie packed in list order, and the
 * bounds, the vertex elements and the fault check add up AttributeSize to place them. Parse does
 * not judge whether the parts fit together; FindFault does.
 */
#include "graphics/resources/MeshFileData.h"

#include "graphics/resources/MeshAttributeTypeTable.h"
#include "graphics/resources/PayloadCursor.h"
#include "graphics/resources/PositionBounds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Hx
{

namespace
{

void ReportBadChunk(const Chunk& chunk)
{
    std::printf("bad %s chunk of %u bytes\n", chunk.name.c_str(), chunk.size);
}

// Gives 0 for a usage without a letter; BuildAttributeCode then adds only the type pair.
char UsageLetter(uint8_t usage)
{
    switch (usage)
    {
    case Gfx::DeclUsage_Position:
        return 'P';
    case Gfx::DeclUsage_BlendWeight:
        return 'W';
    case Gfx::DeclUsage_BlendIndices:
        return 'I';
    case Gfx::DeclUsage_Normal:
        return 'N';
    case Gfx::DeclUsage_TexCoord:
        return 'U';
    case Gfx::DeclUsage_Tangent:
        return 'T';
    case Gfx::DeclUsage_Binormal:
        return 'B';
    case Gfx::DeclUsage_Color:
        return 'C';
    }
    return 0;
}

// Indexed by the declaration type, as the sizes in AttributeSize are, so both tables must keep the
// same order and length.
const char* TypePair(uint8_t type)
{
    static const char* const pairs[] = {"f1", "f2", "f3", "f4", "cc", "ub"};
    return type < 6 ? pairs[type] : "";
}

} // namespace

uint32_t MeshFileData::AttributeSize(uint8_t type)
{
    static const uint32_t sizes[] = {4, 8, 12, 16, 4, 4};
    return type < 6 ? sizes[type] : 0;
}

bool MeshFileData::Parse(ChunkReader& reader)
{
    Chunk chunk;
    while (reader.NextChunk(chunk))
    {
        // ATTR chunks add up, one attribute each, while a repeated VDATA, IDATA or BONENAMES chunk
        // replaces what the former one gave.
        if (chunk.name == "ATTR")
            ParseAttribute(chunk);
        else if (chunk.name == "VDATA")
            ParseVertices(chunk);
        else if (chunk.name == "IDATA")
            ParseIndices(chunk);
        else if (chunk.name == "BONENAMES")
            ParseBoneNames(chunk);
        else
            std::printf("huh? : %s\n", chunk.name.c_str());
    }
    // Both need the whole attribute list, and the bounds the vertices too, so they wait for the
    // last chunk, whatever order the chunks came in.
    BuildAttributeCode();
    ComputeBounds();
    return true;
}

void MeshFileData::ParseAttribute(const Chunk& chunk)
{
    PayloadCursor in(chunk);
    MeshAttribute attribute;
    std::string typeName;
    // The order here is the payload's layout: text, four bytes, one byte, text, one byte, without
    // padding.
    if (!in.Text(attribute.name) || !in.Value(attribute.usageIndex) || !in.Value(attribute.usage) ||
        !in.Text(typeName) || !in.Value(attribute.type))
    {
        ReportBadChunk(chunk);
        return;
    }
    const auto& table = GetMeshAttributeTypeTable();
    const auto found = table.find(typeName);
    attribute.typeCode = found != table.end() ? found->second : MeshAttributeType_Unknown;
    attributes.push_back(attribute);
}

void MeshFileData::ParseVertices(const Chunk& chunk)
{
    PayloadCursor in(chunk);
    uint32_t newStride = 0;
    uint32_t count = 0;
    // The product is taken in 64 bits: a stride of 65536 and a count of 65536 would wrap to 0 in
    // 32 bits and pass the check.
    if (!in.Value(newStride) || !in.Value(count) ||
        static_cast<uint64_t>(newStride) * count > static_cast<uint64_t>(in.Left()))
    {
        ReportBadChunk(chunk);
        return;
    }
    // From here vertices holds exactly stride * vertexCount bytes, which ComputeBounds relies on
    // when it indexes them.
    stride = newStride;
    vertexCount = count;
    vertices.assign(in.At(), in.At() + static_cast<size_t>(newStride) * count);
}

void MeshFileData::ParseIndices(const Chunk& chunk)
{
    PayloadCursor in(chunk);
    uint32_t indexSize = 0;
    uint32_t count = 0;
    if (!in.Value(indexSize))
    {
        ReportBadChunk(chunk);
        return;
    }
    if (indexSize != 2)
    {
        std::printf("index size currently unsupported (%u != %u)\n", indexSize, 2u);
        return;
    }
    if (!in.Value(count) || static_cast<uint64_t>(count) * 2 > static_cast<uint64_t>(in.Left()))
    {
        ReportBadChunk(chunk);
        return;
    }
    indexCount = count;
    indices.resize(count);
    std::memcpy(indices.data(), in.At(), static_cast<size_t>(count) * 2);
}

void MeshFileData::ParseBoneNames(const Chunk& chunk)
{
    PayloadCursor in(chunk);
    uint32_t count = 0;
    if (!in.Value(count))
    {
        ReportBadChunk(chunk);
        return;
    }
    // Collected apart from boneNames, so that a chunk that breaks off midway does not leave half a
    // list.
    std::vector<std::string> names;
    // Every name takes at least its NUL, so the payload bounds the reservation.
    names.reserve(std::min<size_t>(count, in.Left()));
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        if (!in.Text(name))
        {
            ReportBadChunk(chunk);
            return;
        }
        names.push_back(std::move(name));
    }
    boneNames = std::move(names);
}

void MeshFileData::BuildAttributeCode()
{
    attributeCode.clear();
    for (const MeshAttribute& attribute : attributes)
    {
        if (const char letter = UsageLetter(attribute.usage))
            attributeCode += letter;
        attributeCode += TypePair(attribute.type);
    }
}

void MeshFileData::ComputeBounds()
{
    minimum = maximum = Vec3();
    radius = 0.0f;
    uint32_t offset = 0;
    bool found = false;
    for (const MeshAttribute& attribute : attributes)
    {
        if (attribute.usage == Gfx::DeclUsage_Position &&
            (attribute.type == Gfx::DeclType_Float3 || attribute.type == Gfx::DeclType_Float4))
        {
            found = true;
            break;
        }
        // Attributes before the position shift it: after a FLOAT3 normal it starts at byte 12, and
        // the vertex must then be at least 24 bytes.
        offset += AttributeSize(attribute.type);
    }
    // A position that would not lie inside each vertex is a fault that FindFault reports.
    if (!found || vertexCount == 0 || static_cast<uint64_t>(offset) + 12 > stride)
        return;
    PositionBounds bounds;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        Vec3 p;
        // Only x, y and z are read, also from a FLOAT4 position.
        std::memcpy(&p.x, &vertices[static_cast<size_t>(i) * stride + offset], 12);
        bounds.Add(p);
    }
    minimum = bounds.minimum;
    maximum = bounds.maximum;
    radius = bounds.Radius();
}

std::vector<Gfx::VertexElement> MeshFileData::BuildVertexElements() const
{
    std::vector<Gfx::VertexElement> elements;
    uint32_t offset = 0;
    for (const MeshAttribute& attribute : attributes)
    {
        // For FLOAT3, FLOAT3 and FLOAT2 the offsets come out as 0, 12 and 24.
        elements.push_back({0, static_cast<uint16_t>(offset), attribute.type, 0, attribute.usage,
                            static_cast<uint8_t>(attribute.usageIndex)});
        offset += AttributeSize(attribute.type);
    }
    elements.push_back(Gfx::DeclEnd);
    return elements;
}

std::string MeshFileData::FindFault() const
{
    if (attributes.size() > Gfx::VertexDeclaration::MaxAttributes)
        return std::to_string(attributes.size()) + " attributes are more than a vertex holds";
    uint32_t attributeBytes = 0;
    for (const MeshAttribute& attribute : attributes)
    {
        // Size 0 doubles as the mark of an unsupported type; it would add nothing to the offset
        // and so misplace the attributes after it.
        if (AttributeSize(attribute.type) == 0)
            return "attribute " + attribute.name + " has the unsupported type " +
                   std::to_string(attribute.type);
        attributeBytes += AttributeSize(attribute.type);
    }
    // A vertex may be longer than its attributes; spare bytes at its end are allowed.
    if (attributeBytes > stride)
        return "the attributes take " + std::to_string(attributeBytes) + " bytes of a " +
               std::to_string(stride) + "-byte vertex";
    // The format's strides value keeps the vertex size in one byte.
    if (stride > 255)
        return "a vertex of " + std::to_string(stride) + " bytes is too large";
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return "index " + std::to_string(indices[i]) + " refers past " + std::to_string(vertexCount) +
                   " vertices";
    return {};
}

} // namespace Hx
