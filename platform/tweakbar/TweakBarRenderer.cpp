/*
 * Turns ImGui's draw lists into indexed triangle draws on the engine's device. Create builds the
 * program, the vertex layout and the font texture, and gives up at the first that fails. Render
 * saves the device's states, sets its own, and gives each command a viewport cut from its clip
 * rectangle plus a placement uniform that maps ImGui's coordinates into that viewport. The font
 * registered with ImGui by Create comes back in the draw commands as the texture to bind, so
 * Create has to come before the frames that Render draws.
 */
#include "platform/tweakbar/TweakBarRenderer.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexDeclaration.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <imgui.h>
#include <vector>

namespace Platform
{
namespace
{

// bars_Placement holds a scale in xy and an offset in zw, set anew for each draw command because
// each has its own viewport.
const char* const vertexProgram =
    "in vec2 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "in vec4 COLOR0;\n"
    "uniform vec4 bars_Placement;\n"
    "out vec2 bars_Uv;\n"
    "out vec4 bars_Colour;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(POSITION0 * bars_Placement.xy + bars_Placement.zw, 0.0, 1.0);\n"
    "    bars_Uv = TEXCOORD0;\n"
    "    bars_Colour = COLOR0;\n"
    "}\n";

// The atlas is white with the glyph's coverage in alpha, so the product is the vertex colour faded
// by the glyph's shape.
const char* const fragmentProgram = "in vec2 bars_Uv;\n"
                                    "in vec4 bars_Colour;\n"
                                    "uniform sampler2D bars_Font;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    COLOR0 = bars_Colour * texture(bars_Font, bars_Uv);\n"
                                    "}\n";

} // namespace

std::unique_ptr<TweakBarRenderer> TweakBarRenderer::Create(Gfx::Device& device, std::string& error)
{
    // The constructor is private, which std::make_unique could not reach. On an early return the
    // pointer frees whatever was built so far.
    std::unique_ptr<TweakBarRenderer> renderer(new TweakBarRenderer(device));
    std::string log;
    renderer->program = Gfx::ShaderProgram::Create(vertexProgram, fragmentProgram, log);
    if (!renderer->program)
    {
        error = "the bars' program does not build: " + log;
        return nullptr;
    }
    renderer->placementLocation = renderer->program->GetUniformLocation("bars_Placement");
    renderer->fontLocation = renderer->program->GetUniformLocation("bars_Font");

    // The vertex is 8 bytes of position, 8 of texture coordinates and 4 of colour. The draw call
    // is passed no index width, so an ImGui built with 32-bit indices has to stop the build here.
    static_assert(sizeof(ImDrawVert) == 20 && sizeof(ImDrawIdx) == 2);
    const Gfx::VertexElement elements[] = {
        {0, offsetof(ImDrawVert, pos), Gfx::DeclType_Float2, 0, Gfx::DeclUsage_Position, 0},
        {0, offsetof(ImDrawVert, uv), Gfx::DeclType_Float2, 0, Gfx::DeclUsage_TexCoord, 0},
        {0, offsetof(ImDrawVert, col), Gfx::DeclType_UByte4N, 0, Gfx::DeclUsage_Color, 0},
        Gfx::DeclEnd,
    };
    renderer->declaration = Gfx::VertexDeclaration::Create(elements, error);
    if (!renderer->declaration)
        return nullptr;

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels belong to the atlas, so the channels are swapped in a copy.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // ImGui gives R, G, B, A bytes; A8R8G8B8 lies in memory as B, G, R, A.
    std::vector<unsigned char> bgra(pixels, pixels + static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    renderer->font = Gfx::Texture::Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                          Gfx::Format::A8R8G8B8, false, &error);
    if (!renderer->font || !renderer->font->Upload(0, bgra.data()))
    {
        error = "the bars' font does not upload: " + error;
        return nullptr;
    }
    // ImGui keeps a bare pointer and does not own the texture: the renderer has to outlive the
    // frames that use this font.
    ImGui::GetIO().Fonts->SetTexID(renderer->font.get());
    return renderer;
}

TweakBarRenderer::TweakBarRenderer(Gfx::Device& device) : device(device)
{
}

// Defined here because the header merely forward-declares the types that the unique_ptr members
// delete.
TweakBarRenderer::~TweakBarRenderer() = default;

void TweakBarRenderer::Render(const ImDrawData& data)
{
    const unsigned targetWidth = device.GetBackBufferWidth();
    const unsigned targetHeight = device.GetBackBufferHeight();
    // Leaves before anything on the device is touched.
    if (data.CmdListsCount == 0 || targetWidth == 0 || targetHeight == 0)
        return;

    const Gfx::RenderStates savedStates = device.GetRenderStates();
    const Gfx::Viewport savedViewport = device.GetViewport();
    const Gfx::ShaderProgram* savedProgram = device.GetProgram();

    // Starting from a copy of the current states keeps those not named below. Depth testing and
    // culling are off because ImGui relies on drawing order and promises no winding.
    Gfx::RenderStates states = savedStates;
    states.zEnable = 0;
    states.zWriteEnable = 0;
    states.alphaTestEnable = 0;
    states.alphaBlendEnable = 1;
    states.srcBlend = Gfx::Blend_SrcAlpha;
    states.destBlend = Gfx::Blend_InvSrcAlpha;
    states.blendOp = Gfx::BlendOp_Add;
    states.cullMode = Gfx::Cull_None;
    states.fillMode = Gfx::Fill_Solid;
    states.colorWriteEnable = 0xF;
    device.SetRenderStates(states);
    device.SetProgram(program.get());
    // glUniform calls act on the program in use, so the program is set first.
    glUniform1i(fontLocation, 0);
    device.SetVertexDeclaration(declaration.get());
    device.SetSampler(0, 0);

    // The window may be scaled to a back buffer of another size.
    const float scaleX = static_cast<float>(targetWidth) / std::max(data.DisplaySize.x, 1.0f);
    // A display 720 high on a back buffer of 360 gives 0.5. The lower bound of 1 keeps a display
    // size of zero from dividing by zero.
    const float scaleY = static_cast<float>(targetHeight) / std::max(data.DisplaySize.y, 1.0f);
    // Lists and their commands are kept in order: with depth off, what comes later covers what
    // came before.
    for (int list = 0; list < data.CmdListsCount; ++list)
    {
        const ImDrawList& commands = *data.CmdLists[list];
        for (const ImDrawCmd& command : commands.CmdBuffer)
        {
            if (command.UserCallback || command.ElemCount == 0)
                continue;
            // Clip rectangles are in display coordinates, so the display origin is taken off
            // before scaling. Clamping keeps the conversion to unsigned below from seeing a
            // negative number.
            const float left =
                std::clamp((command.ClipRect.x - data.DisplayPos.x) * scaleX, 0.0f, float(targetWidth));
            const float top =
                std::clamp((command.ClipRect.y - data.DisplayPos.y) * scaleY, 0.0f, float(targetHeight));
            const float right =
                std::clamp((command.ClipRect.z - data.DisplayPos.x) * scaleX, 0.0f, float(targetWidth));
            const float bottom =
                std::clamp((command.ClipRect.w - data.DisplayPos.y) * scaleY, 0.0f, float(targetHeight));
            Gfx::Viewport viewport;
            viewport.x = static_cast<unsigned>(left);
            viewport.y = static_cast<unsigned>(top);
            // Both edges are cut to whole pixels before subtracting, so 10.6 to 20.4 becomes x 10
            // and width 10, and rectangles that share an edge meet without gap or overlap.
            viewport.width = static_cast<unsigned>(right) - viewport.x;
            viewport.height = static_cast<unsigned>(bottom) - viewport.y;
            // Nothing would be visible, and a zero size would divide by zero in the placement
            // below.
            if (viewport.width == 0 || viewport.height == 0)
                continue;
            device.SetViewport(viewport);
            // The viewport is the clip rectangle. Direct3D puts clip -1 on the centre of its
            // first pixel, which ImGui places half a pixel in from the edge.
            const float x0 = (static_cast<float>(viewport.x) + 0.5f) / scaleX + data.DisplayPos.x;
            const float y0 = (static_cast<float>(viewport.y) + 0.5f) / scaleY + data.DisplayPos.y;
            const float w = static_cast<float>(viewport.width) / scaleX;
            const float h = static_cast<float>(viewport.height) / scaleY;
            // Maps x0 to -1 and x0 + w to 1; y is negated because ImGui counts downwards. With
            // scale 1, origin 0 and a viewport at x 100 of width 200, x0 is 100.5, the scale 0.01
            // and the offset -2.005: 100.5 lands on -1 and 300.5 on 1.
            glUniform4f(placementLocation, 2.0f / w, -2.0f / h, -1.0f - 2.0f * x0 / w, 1.0f + 2.0f * y0 / h);
            device.SetTexture(0, static_cast<const Gfx::Texture*>(command.GetTexID()));
            // ElemCount counts indices, three to a triangle. A command's indices count from its
            // VtxOffset, hence the moved start of the vertices.
            device.DrawIndexedPrimitiveUP(Gfx::Primitive_TriangleList, 0,
                                          static_cast<unsigned>(commands.VtxBuffer.Size),
                                          command.ElemCount / 3, commands.IdxBuffer.Data + command.IdxOffset,
                                          commands.VtxBuffer.Data + command.VtxOffset, sizeof(ImDrawVert));
        }
    }

    // The vertex declaration, sampler 0 and texture 0 keep what was set here, so later drawing has
    // to set its own.
    device.SetRenderStates(savedStates);
    device.SetViewport(savedViewport);
    device.SetProgram(savedProgram);
}

} // namespace Platform
