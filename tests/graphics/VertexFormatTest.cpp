/*
 * Checks how short text codes such as p3u2 become vertex declarations with packed strides, and
 * which declarations are refused. A graphics manager builds the entry for a code on its first
 * lookup and returns the same entry afterwards; a ready declaration can also be registered under a
 * name that later lookups find. A table of codes covers parsing and its printed messages, and the
 * remaining tests cover caching, registration and VertexDeclaration itself. No test here calls
 * VInitialize, so the checks run without starting the renderer.
 */
#include "graphics/GraphicsManager_.h"
#include "platform/gfx/VertexDeclaration.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Gfx;

// The element's fourth value, between type and usage, is left out because the table does not
// compare it.
struct Expected
{
    unsigned stream;
    // Bytes from the start of the element's own stream: in p3S1u4 the second element is at 0, not
    // 12.
    unsigned offset;
    // An unknown size gives DeclType_Unused, which takes no bytes, so in p5u2 the u2 still starts
    // at 0.
    unsigned type;
    // An unknown letter gives 0xFF but its size still counts: x3 pushes the following p3 to offset
    // 12.
    unsigned usage;
    // Tells elements of the same usage apart: u2u2 gives 0, then 1.
    unsigned usageIndex;
};

// Format codes come from mesh files: the hostile ones must neither overrun nor pick a
// stream that does not exist.
TEST(VertexFormat, CodesBecomeElementsAndStrides)
{
    const struct
    {
        // Read in pairs, a usage letter and its size, or S and a stream digit. A pair takes the
        // next character whatever it is, so in p3uS the S is the size of u and switches nothing. A
        // last letter without a partner is dropped silently.
        std::string code;
        std::vector<Expected> elements;
        // Stream n's stride starts at bit 8n, so the four streams share one 32-bit value.
        uint32_t strides;
        std::string output;
    } cases[] = {
        {"p3", {{0, 0, DeclType_Float3, DeclUsage_Position, 0}}, 12, ""},
        {"p3u2",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}, {0, 12, DeclType_Float2, DeclUsage_TexCoord, 0}},
         20,
         ""},
        {"p3cc",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}, {0, 12, DeclType_Color, DeclUsage_Color, 0}},
         16,
         ""},
        {"p3n4ccu2t3b3",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0},
          {0, 12, DeclType_Float4, DeclUsage_Normal, 0},
          {0, 28, DeclType_Color, DeclUsage_Color, 0},
          {0, 32, DeclType_Float2, DeclUsage_TexCoord, 0},
          {0, 40, DeclType_Float3, DeclUsage_Tangent, 0},
          {0, 52, DeclType_Float3, DeclUsage_Binormal, 0}},
         64,
         ""},
        {"u2u2",
         {{0, 0, DeclType_Float2, DeclUsage_TexCoord, 0}, {0, 8, DeclType_Float2, DeclUsage_TexCoord, 1}},
         16,
         ""},
        {"p3S1u4",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}, {1, 0, DeclType_Float4, DeclUsage_TexCoord, 0}},
         12 + 16 * 256,
         ""},
        {"S3p3S0u1",
         {{3, 0, DeclType_Float3, DeclUsage_Position, 0}, {0, 0, DeclType_Float1, DeclUsage_TexCoord, 0}},
         4 | 12u << 24,
         ""},
        {"p3u", {{0, 0, DeclType_Float3, DeclUsage_Position, 0}}, 12, ""},
        {"", {}, 0, ""},
        {"x3p3",
         {{0, 0, DeclType_Float3, 0xFF, 0}, {0, 12, DeclType_Float3, DeclUsage_Position, 0}},
         24,
         "Unrecognized Vertex Usage Identifier <x>\n"},
        {"p5u2",
         {{0, 0, DeclType_Unused, DeclUsage_Position, 0}, {0, 0, DeclType_Float2, DeclUsage_TexCoord, 0}},
         8,
         "Unrecognized Vertex size Identifier <5>\n"},
        // A trailing or lone switch must not be counted against the elements.
        {"p3S", {{0, 0, DeclType_Float3, DeclUsage_Position, 0}}, 12, ""},
        {"p3uS",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}, {0, 12, DeclType_Unused, DeclUsage_TexCoord, 0}},
         12,
         "Unrecognized Vertex size Identifier <S>\n"},
        {"SSp3",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}},
         12,
         "Unrecognized Vertex Stream Identifier <S>\n"},
        // Streams beyond 3 do not exist: the switch is refused and the stream stays.
        {"S9p3",
         {{0, 0, DeclType_Float3, DeclUsage_Position, 0}},
         12,
         "Unrecognized Vertex Stream Identifier <9>\n"},
        {"S1p3S~u2",
         {{1, 0, DeclType_Float3, DeclUsage_Position, 0}, {1, 12, DeclType_Float2, DeclUsage_TexCoord, 0}},
         20 << 8,
         "Unrecognized Vertex Stream Identifier <~>\n"},
    };
    // Shared by all cases, so their codes must differ: a repeated one would get the entry already
    // made.
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE("'" + c.code + "'");
        // Captured per case, so that an empty expected output proves that this code printed
        // nothing.
        testing::internal::CaptureStdout();
        const Vo::VertexFormat* format = graphics->GetVertexFormat(c.code.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->code, c.code);
        EXPECT_EQ(format->strides, c.strides);
        ASSERT_NE(format->declaration, nullptr);
        const std::vector<VertexElement>& elements = format->declaration->GetElements();
        // The extra element is the end marker. Stopping here on a mismatch keeps the loop below
        // within the vector.
        ASSERT_EQ(elements.size(), c.elements.size() + 1);
        for (size_t i = 0; i < c.elements.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(elements[i].stream, c.elements[i].stream);
            EXPECT_EQ(elements[i].offset, c.elements[i].offset);
            EXPECT_EQ(elements[i].type, c.elements[i].type);
            EXPECT_EQ(elements[i].usage, c.elements[i].usage);
            EXPECT_EQ(elements[i].usageIndex, c.elements[i].usageIndex);
        }
        // The end marker is recognised by stream 0xFF.
        EXPECT_EQ(elements.back().stream, 0xFF);
    }
}

TEST(VertexFormat, LongCodesGrowAndEveryCodeIsMadeOnce)
{
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    std::string code;
    for (int i = 0; i < 200; ++i)
        code += "u1";
    const Vo::VertexFormat* format = graphics->GetVertexFormat(code.c_str());
    // 200 elements and the end marker; each u1 is one 4-byte float, hence the stride of 800.
    EXPECT_EQ(format->declaration->GetElements().size(), 201u);
    EXPECT_EQ(format->strides, 800u);

    const Vo::VertexFormat* first = graphics->GetVertexFormat("p3u2");
    const Gfx::VertexDeclaration* declaration = first->declaration.get();
    testing::internal::CaptureStdout();
    EXPECT_EQ(graphics->GetVertexFormat("p3u2"), first);
    EXPECT_EQ(first->declaration.get(), declaration);
    // Codes are told apart by case, so this lookup makes a separate entry.
    EXPECT_NE(graphics->GetVertexFormat("P3U2"), first);
    testing::internal::GetCapturedStdout();
}

TEST(VertexFormat, RegisteredCodesAreKeptAsGiven)
{
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    const VertexElement elements[] = {{0, 0, DeclType_Short2, 0, DeclUsage_TexCoord, 0}, DeclEnd};
    std::string error;
    Vo::VertexFormat* registered =
        graphics->RegisterVertexFormat("PUV", 4, VertexDeclaration::Create(elements, error));
    // The name is taken, so the first entry comes back and the new stride and null declaration are
    // ignored; the stride checked below is still 4.
    EXPECT_EQ(graphics->RegisterVertexFormat("PUV", 99, nullptr), registered);
    EXPECT_EQ(graphics->GetVertexFormat("PUV"), registered);
    EXPECT_EQ(registered->strides, 4u);
}

TEST(VertexDeclaration, RefusesStreamsAndTypesTheDeviceLacks)
{
    std::string error;
    const VertexElement stream4[] = {{4, 0, DeclType_Float3, 0, DeclUsage_Position, 0}, DeclEnd};
    // Refusal is a null result, with the reason left in error.
    EXPECT_EQ(VertexDeclaration::Create(stream4, error), nullptr);
    EXPECT_NE(error.find("stream 4"), std::string::npos);
    const VertexElement udec3[] = {{0, 0, 13, 0, DeclUsage_Position, 0}, DeclEnd};
    EXPECT_EQ(VertexDeclaration::Create(udec3, error), nullptr);
    // Usages without a shader input take their room but feed nothing.
    const VertexElement extra[] = {{0, 0, DeclType_Float3, 0, DeclUsage_Position, 0},
                                   {0, 12, DeclType_Float2, 0, DeclUsage_TexCoord, 9},
                                   {1, 0, DeclType_UByte4, 0, DeclUsage_BlendIndices, 0},
                                   DeclEnd};
    std::unique_ptr<VertexDeclaration> declaration = VertexDeclaration::Create(extra, error);
    ASSERT_NE(declaration, nullptr);
    // One of the three elements yields no attribute, yet the declaration is still created.
    EXPECT_EQ(declaration->GetAttributes().size(), 2u);
    // One bit per stream: 1 for stream 0 plus 2 for stream 1.
    EXPECT_EQ(declaration->GetStreamMask(), 3u);
    // Location and name must agree: texture coordinate 6 maps to location 10, and location 10
    // names it again.
    EXPECT_EQ(VertexDeclaration::AttributeLocation(DeclUsage_TexCoord, 6), 10);
    EXPECT_STREQ(VertexDeclaration::AttributeName(10), "TEXCOORD6");
}

} // namespace
