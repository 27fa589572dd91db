#pragma once
#include "graphics/resources/ChunkReader.h"
#include "graphics/resources/MeshAttribute.h"
#include "hexmoor/math/Vec3.h"
#include "platform/gfx/VertexDeclaration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{

// A chunk mesh as parsed from its ATTR, VDATA, IDATA and BONENAMES chunks.
class MeshFileData
{
public:
    // Reads every chunk up to the end. A chunk whose payload does not hold what it claims
    // is reported and passed over; a bad chunk header ends the reading with what was read.
    bool Parse(ChunkReader& reader);
    // The upper-case code under which the mesh's vertex format is filed ("Pf3Nf3Uf2").
    void BuildAttributeCode();
    // Bounds and radius from the first FLOAT3 or FLOAT4 position attribute; 0 without one.
    void ComputeBounds();
    // One element per attribute on stream 0, closed by the end element.
    std::vector<Gfx::VertexElement> BuildVertexElements() const;
    // Empty when the mesh can be drawn as parsed, else what is wrong with it.
    std::string FindFault() const;

    // Bytes of an attribute of the given type; 0 for types the chunk mesh does not support.
    static uint32_t AttributeSize(uint8_t type);

    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> vertices;
    std::string attributeCode;
    std::vector<MeshAttribute> attributes;
    uint32_t stride = 0;
    Vec3 minimum;
    Vec3 maximum;
    float radius = 0.0f;
    std::vector<std::string> boneNames;

private:
    void ParseAttribute(const Chunk& chunk);
    void ParseVertices(const Chunk& chunk);
    void ParseIndices(const Chunk& chunk);
    void ParseBoneNames(const Chunk& chunk);
};

} // namespace Hx
