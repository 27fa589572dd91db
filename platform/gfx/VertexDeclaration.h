#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gfx
{

// One element of a vertex layout, as Direct3D 9 describes it.
struct VertexElement
{
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};

// Element types by their Direct3D 9 numbers. Colour lies in memory as B, G, R, A bytes and
// reaches the shader as (r, g, b, a) in 0..1.
enum DeclType : uint8_t
{
    DeclType_Float1 = 0,
    DeclType_Float2 = 1,
    DeclType_Float3 = 2,
    DeclType_Float4 = 3,
    DeclType_Color = 4,
    DeclType_UByte4 = 5,
    DeclType_Short2 = 6,
    DeclType_Short4 = 7,
    DeclType_UByte4N = 8,
    DeclType_Short2N = 9,
    DeclType_Short4N = 10,
    DeclType_UShort2N = 11,
    DeclType_UShort4N = 12,
    DeclType_Float16_2 = 15,
    DeclType_Float16_4 = 16,
    DeclType_Unused = 17,
};

enum DeclUsage : uint8_t
{
    DeclUsage_Position = 0,
    DeclUsage_BlendWeight = 1,
    DeclUsage_BlendIndices = 2,
    DeclUsage_Normal = 3,
    DeclUsage_TexCoord = 5,
    DeclUsage_Tangent = 6,
    DeclUsage_Binormal = 7,
    DeclUsage_Color = 10,
};

// The element that closes every element list.
constexpr VertexElement DeclEnd = {0xFF, 0, DeclType_Unused, 0, 0, 0};

// Bytes that one element of a type takes; 0 for Unused and unknown types.
unsigned DeclTypeSize(uint8_t type);

// A vertex layout made from an element list: which stream and offset feed which shader
// input. Shader inputs are found by usage through a fixed table of attribute names.
class VertexDeclaration
{
public:
    static constexpr unsigned MaxStreams = 4;
    static constexpr unsigned MaxAttributes = 16;

    struct Attribute
    {
        unsigned location;
        unsigned stream;
        unsigned offset;
        int components; // 1-4, or GL_BGRA for packed colour
        unsigned glType;
        bool normalized;
    };

    // `elements` ends with DeclEnd. Elements of type Unused, and elements whose usage has
    // no shader input in the table, carry no attribute. Null (with the reason) for a stream
    // beyond MaxStreams or an unknown type.
    static std::unique_ptr<VertexDeclaration> Create(const VertexElement* elements, std::string& error);
    ~VertexDeclaration();

    // The shader input of a usage: its attribute location, or -1 when the table has none.
    static int AttributeLocation(unsigned usage, unsigned usageIndex);
    // The name a vertex program gives the input at a location ("POSITION0", "TEXCOORD3").
    static const char* AttributeName(unsigned location);

    const std::vector<Attribute>& GetAttributes() const { return attributes; }
    const std::vector<VertexElement>& GetElements() const { return elements; }
    // Bit k set when stream k feeds an attribute.
    unsigned GetStreamMask() const { return streamMask; }

private:
    std::vector<VertexElement> elements;
    std::vector<Attribute> attributes;
    unsigned streamMask = 0;
};

} // namespace Gfx
