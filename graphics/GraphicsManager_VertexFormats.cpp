/*
 * Turns short codes such as "p3u2" into vertex declarations and keeps each under its code, so that
 * a later request gets the same entry back. On a miss, the code is walked pair by pair to collect
 * the elements with their byte offsets and usage indices, and the declaration made from them is
 * stored through RegisterVertexFormat. A declaration made elsewhere can enter the table by that
 * method too.
 */
#include "graphics/GraphicsManager_.h"

#include <cstdio>
#include <cstring>

namespace Vo
{

// Codes are read in pairs: a usage letter and a size letter, or "S" and the stream that the
// following pairs go to.
VertexFormat* GraphicsManager_::GetVertexFormat(const char* code)
{
    if (!code)
        code = "";
    auto found = vertexFormats.find(code);
    if (found != vertexFormats.end())
        return &found->second;

    std::vector<Gfx::VertexElement> elements;
    // Counted per usage letter over all streams, while offsets run per stream. "p3n3u2u2" puts its
    // elements at bytes 0, 12, 24 and 32, and its two texture coordinates get the usage indices 0
    // and 1.
    unsigned usageCounters[256] = {};
    unsigned offsets[4] = {};
    unsigned stream = 0;
    const size_t length = std::strlen(code);
    // An odd character at the end makes no pair and is ignored.
    for (size_t pair = 0; pair < length / 2; ++pair)
    {
        const unsigned char usageLetter = static_cast<unsigned char>(code[2 * pair]);
        const char sizeLetter = code[2 * pair + 1];
        if (usageLetter == 'S')
        {
            // After an unknown stream digit, the following pairs stay in the current stream.
            if (sizeLetter >= '0' && sizeLetter <= '3')
                stream = static_cast<unsigned>(sizeLetter - '0');
            else
                std::printf("Unrecognized Vertex Stream Identifier <%c>\n", sizeLetter);
            continue;
        }
        uint8_t usage;
        switch (usageLetter)
        {
        case 'p':
            usage = Gfx::DeclUsage_Position;
            break;
        case 'n':
            usage = Gfx::DeclUsage_Normal;
            break;
        case 'u':
            usage = Gfx::DeclUsage_TexCoord;
            break;
        case 't':
            usage = Gfx::DeclUsage_Tangent;
            break;
        case 'b':
            usage = Gfx::DeclUsage_Binormal;
            break;
        case 'c':
            usage = Gfx::DeclUsage_Color;
            break;
        default:
            // Kept in its place but fed to no shader input.
            std::printf("Unrecognized Vertex Usage Identifier <%c>\n", usageLetter);
            usage = 0xFF;
            break;
        }
        uint8_t type;
        switch (sizeLetter)
        {
        case '1':
            type = Gfx::DeclType_Float1;
            break;
        case '2':
            type = Gfx::DeclType_Float2;
            break;
        case '3':
            type = Gfx::DeclType_Float3;
            break;
        case '4':
            type = Gfx::DeclType_Float4;
            break;
        case 'c':
            type = Gfx::DeclType_Color;
            break;
        default:
            std::printf("Unrecognized Vertex size Identifier <%c>\n", sizeLetter);
            type = Gfx::DeclType_Unused;
            break;
        }
        elements.push_back({static_cast<uint16_t>(stream), static_cast<uint16_t>(offsets[stream]), type, 0,
                            usage, static_cast<uint8_t>(usageCounters[usageLetter]++)});
        offsets[stream] += Gfx::DeclTypeSize(type);
    }
    elements.push_back(Gfx::DeclEnd);
    std::string error;
    std::unique_ptr<Gfx::VertexDeclaration> declaration =
        Gfx::VertexDeclaration::Create(elements.data(), error);
    // One byte per stream, stream 0 lowest: "p3u2S1n3" has strides 20 and 12, packed as 0x0C14. A
    // stride has to stay below 256, or it would run into the next stream's byte.
    const uint32_t strides = offsets[0] | offsets[1] << 8 | offsets[2] << 16 | offsets[3] << 24;
    return RegisterVertexFormat(code, strides, std::move(declaration));
}

VertexFormat* GraphicsManager_::RegisterVertexFormat(const char* code, uint32_t strides,
                                                     std::unique_ptr<Gfx::VertexDeclaration> declaration)
{
    // The first entry under a code wins, which keeps pointers handed out earlier meaningful; a
    // second declaration passed for it is destroyed on return.
    auto found = vertexFormats.find(code);
    if (found != vertexFormats.end())
        return &found->second;
    VertexFormat& format = vertexFormats[code];
    format.code = code;
    format.strides = strides;
    format.declaration = std::move(declaration);
    return &format;
}

} // namespace Vo
