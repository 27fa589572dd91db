/*
 * Translates Direct3D 9 style vertex element lists into attribute records holding the values
 * OpenGL needs. Create walks a list up to its closing element, looks up each type through Describe
 * and each usage through AttributeLocation, and gathers attributes and a stream mask. The original
 * elements are kept beside them, including those that feed no shader input.
 */
#include "platform/gfx/VertexDeclaration.h"

#include "platform/gfx/Device.h"

#include <epoxy/gl.h>

namespace Gfx
{
namespace
{

// `components` doubles as the size argument of an attribute pointer, so it holds either a count or
// the constant GL_BGRA; `bytes` is the element's full size in the vertex.
struct TypeInfo
{
    int components;
    GLenum glType;
    bool normalized;
    unsigned bytes;
};

// Unused has no case and ends in the default like an unknown number, so Create must skip it before
// calling this. On false, `info` is left unset.
bool Describe(uint8_t type, TypeInfo& info)
{
    switch (type)
    {
    case DeclType_Float1:
        info = {1, GL_FLOAT, false, 4};
        return true;
    case DeclType_Float2:
        info = {2, GL_FLOAT, false, 8};
        return true;
    case DeclType_Float3:
        info = {3, GL_FLOAT, false, 12};
        return true;
    case DeclType_Float4:
        info = {4, GL_FLOAT, false, 16};
        return true;
    case DeclType_Color:
        // GL_BGRA in place of a count makes GL reorder the bytes to r, g, b, a; GL accepts it only
        // for normalized data.
        info = {GL_BGRA, GL_UNSIGNED_BYTE, true, 4};
        return true;
    case DeclType_UByte4:
        info = {4, GL_UNSIGNED_BYTE, false, 4};
        return true;
    case DeclType_Short2:
        info = {2, GL_SHORT, false, 4};
        return true;
    case DeclType_Short4:
        info = {4, GL_SHORT, false, 8};
        return true;
    case DeclType_UByte4N:
        info = {4, GL_UNSIGNED_BYTE, true, 4};
        return true;
    case DeclType_Short2N:
        info = {2, GL_SHORT, true, 4};
        return true;
    case DeclType_Short4N:
        info = {4, GL_SHORT, true, 8};
        return true;
    case DeclType_UShort2N:
        info = {2, GL_UNSIGNED_SHORT, true, 4};
        return true;
    case DeclType_UShort4N:
        info = {4, GL_UNSIGNED_SHORT, true, 8};
        return true;
    case DeclType_Float16_2:
        info = {2, GL_HALF_FLOAT, false, 4};
        return true;
    case DeclType_Float16_4:
        info = {4, GL_HALF_FLOAT, false, 8};
        return true;
    default:
        return false;
    }
}

// Attribute locations: the usages the renderer's layouts name, each with a fixed slot.
const char* const attributeNames[VertexDeclaration::MaxAttributes] = {
    "POSITION0", "NORMAL0",   "COLOR0",       "COLOR1",       "TEXCOORD0", "TEXCOORD1",
    "TEXCOORD2", "TEXCOORD3", "TEXCOORD4",    "TEXCOORD5",    "TEXCOORD6", "TEXCOORD7",
    "TANGENT0",  "BINORMAL0", "BLENDWEIGHT0", "BLENDINDICES0"};

} // namespace

unsigned DeclTypeSize(uint8_t type)
{
    TypeInfo info;
    return Describe(type, info) ? info.bytes : 0;
}

VertexDeclaration::~VertexDeclaration()
{
    Device::Forget(this);
}

// The numbers must match the order of attributeNames: TexCoord 3 gives 4 + 3 = 7, and
// attributeNames[7] is "TEXCOORD3". An index past a usage's slots gives -1 rather than running
// into the next usage's slot.
int VertexDeclaration::AttributeLocation(unsigned usage, unsigned usageIndex)
{
    switch (usage)
    {
    case DeclUsage_Position:
        return usageIndex == 0 ? 0 : -1;
    case DeclUsage_Normal:
        return usageIndex == 0 ? 1 : -1;
    case DeclUsage_Color:
        return usageIndex < 2 ? 2 + static_cast<int>(usageIndex) : -1;
    case DeclUsage_TexCoord:
        return usageIndex < 8 ? 4 + static_cast<int>(usageIndex) : -1;
    case DeclUsage_Tangent:
        return usageIndex == 0 ? 12 : -1;
    case DeclUsage_Binormal:
        return usageIndex == 0 ? 13 : -1;
    case DeclUsage_BlendWeight:
        return usageIndex == 0 ? 14 : -1;
    case DeclUsage_BlendIndices:
        return usageIndex == 0 ? 15 : -1;
    default:
        return -1;
    }
}

const char* VertexDeclaration::AttributeName(unsigned location)
{
    return location < MaxAttributes ? attributeNames[location] : nullptr;
}

std::unique_ptr<VertexDeclaration> VertexDeclaration::Create(const VertexElement* elements,
                                                             std::string& error)
{
    std::unique_ptr<VertexDeclaration> declaration(new VertexDeclaration);
    unsigned usedLocations = 0;
    // Only a stream of 0xFF ends the walk; a list without it would be read past its end.
    for (const VertexElement* element = elements; element->stream != 0xFF; ++element)
    {
        // Copied before any test, so GetElements also returns elements that carry no attribute.
        // The stream check that follows applies to Unused elements too.
        declaration->elements.push_back(*element);
        if (element->stream >= MaxStreams)
        {
            error = "vertex element on stream " + std::to_string(element->stream) + ", only 0 to 3 exist";
            return nullptr;
        }
        if (element->type == DeclType_Unused)
            continue;
        TypeInfo info;
        if (!Describe(element->type, info))
        {
            error = "unsupported vertex element type " + std::to_string(element->type);
            return nullptr;
        }
        const int location = AttributeLocation(element->usage, element->usageIndex);
        // The first element to claim a location keeps it. A second POSITION0, say, finds bit 0
        // already set and is dropped without an error, as is a usage that has no slot.
        if (location < 0 || (usedLocations & (1u << location)))
            continue;
        usedLocations |= 1u << location;
        declaration->attributes.push_back({static_cast<unsigned>(location), element->stream, element->offset,
                                           info.components, info.glType, info.normalized});
        // Only streams that feed an attribute count: attributes from streams 0 and 2 give a mask
        // of 5.
        declaration->streamMask |= 1u << element->stream;
    }
    // The loop stops before copying the closing element, so it is put back; the kept list can then
    // be passed to Create again.
    declaration->elements.push_back(DeclEnd);
    return declaration;
}

} // namespace Gfx
