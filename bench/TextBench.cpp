// Screen text beside bare OpenGL in the same run: laying out and drawing 2,000 glyphs of the
// debug font (40 lines of 50 characters) through the renderer's screen text, and the same
// glyphs laid out by the same arithmetic and drawn as one batch of textured quads with
// OpenGL alone. Each frame is finished on the device.
#include "CompileBareProgram.h"
#include "OffscreenRenderer.h"
#include "PeerRatioReporter.h"

#include "graphics/resources/TextureResource.h"
#include "graphics/text/TextVertex.h"

#include <string>
#include <vector>

namespace
{

constexpr int Lines = 40;
constexpr int Columns = 50;
constexpr float Scale = 1.5f;

OffscreenRenderer& Renderer()
{
    // Built on the first call, so nothing touches the device until a benchmark or main asks for
    // it; both benchmarks and main then share the one instance.
    static OffscreenRenderer renderer(std::filesystem::path(TARVIC_SOURCE_DIR) / "content");
    return renderer;
}

std::string Page()
{
    std::string text;
    for (int line = 0; line < Lines; ++line)
    {
        for (int column = 0; column < Columns; ++column)
            text += static_cast<char>('!' + (line * Columns + column) % 94);
        // No newline after the last line: 2,000 characters and 39 newlines.
        if (line + 1 < Lines)
            text += '\n';
    }
    return text;
}

void Hexmoor_Glyphs(benchmark::State& state)
{
    OffscreenRenderer& renderer = Renderer();
    if (!renderer.Ready(state))
        return;
    Vo::GraphicsManager_& graphics = *renderer.graphics;
    const std::string text = Page();
    // Run once, ahead of the timed loop and the same on both sides, so this set-up is in neither
    // time.
    graphics.BeginFrame();
    graphics.RunBuiltinStep(9);
    for (auto _ : state)
    {
        // Zeroed each frame so that the count read after the loop covers the last frame alone; at
        // two triangles a glyph, 4,000 triangles make 2,000 glyphs.
        graphics.drawnTriangles = 0;
        graphics.DrawScreenText(text.c_str(), "ethon.fnt", -8.5f, 6.5f, Scale, 1.0f);
        // Waits until the device has drawn the frame; otherwise the loop would time little more
        // than queueing the commands.
        glFinish();
    }
    state.counters["glyphs"] = graphics.drawnTriangles / 2.0;
    state.SetItemsProcessed(state.iterations() * Lines * Columns);
}

// The same quads: the layout of the renderer's screen text, the same page, one buffer upload
// and one draw, with the screen-space placement in the vertex program.
void OpenGL_Glyphs(benchmark::State& state)
{
    OffscreenRenderer& renderer = Renderer();
    if (!renderer.Ready(state))
        return;
    Vo::GraphicsManager_& graphics = *renderer.graphics;
    const Vo::BitmapFont* font = graphics.GetFont("ethon.fnt");
    if (!font)
    {
        state.SkipWithError("no ethon.fnt");
        return;
    }
    const std::string text = Page();
    graphics.BeginFrame();
    graphics.RunBuiltinStep(9);
    const unsigned page = renderer.resources->GetTexture(font->page.c_str())->texture->GetName();
    // Kept because the code below binds its own vertex array and program; both are put back after
    // the loop.
    GLint deviceArray = 0;
    GLint deviceProgram = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &deviceArray);
    glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram);
    // Layout y grows downwards and clip y upwards, hence -place.z. With place (-8.5, 6.5, 1.5),
    // the layout origin lands at clip (-0.94, 0.96), near the top left corner.
    const char* vs = "#version 330 core\n"
                     "uniform vec4 place;\n"
                     "in vec3 position;\nin vec2 uv;\nout vec2 coordinate;\n"
                     "void main()\n{\n"
                     "    coordinate = uv;\n"
                     "    vec2 screen = place.xy + position.xy * vec2(place.z, -place.z);\n"
                     "    gl_Position = vec4(screen.x / 9.0, screen.y / 6.75, 0.5, 1.0);\n}\n";
    const char* fs = "#version 330 core\nuniform sampler2D glyphs;\nuniform vec4 colour;\n"
                     "in vec2 coordinate;\nout vec4 result;\n"
                     "void main()\n{\n    result = texture(glyphs, coordinate) * colour;\n}\n";
    GLuint program = CompileBareProgram(vs, fs, {"position", "uv"});
    const GLint place = glGetUniformLocation(program, "place");
    const GLint colour = glGetUniformLocation(program, "colour");
    GLuint vao = 0;
    GLuint vertices = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    // The attribute pointer records the buffer bound at this moment, so the binding must come
    // first. The later glBufferData calls refill the same buffer name, so the pointers stay good.
    // The uv starts at byte 12, after three floats of position.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vo::TextVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vo::TextVertex),
                          reinterpret_cast<const void*>(12u));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    std::vector<Vo::TextVertex> quads;
    size_t glyphs = 0;

    for (auto _ : state)
    {
        quads.clear();
        // Layout is in fractions of the font texture: a line height of 32 on a scale of 256 would
        // step 0.125, which place.z then enlarges to 0.1875.
        const float lineStep = static_cast<float>(font->lineHeight) / static_cast<float>(font->scaleH);
        float penX = 0.0f;
        float penY = 0.0f;
        for (const char c : text)
        {
            if (c == '\n')
            {
                penX = 0.0f;
                penY += lineStep;
                continue;
            }
            const Vo::FontGlyph* g = font->Find(static_cast<unsigned char>(c));
            // A character the font lacks takes the first glyph, so each one except a newline still
            // adds a quad; the font must hold at least one glyph.
            if (!g)
                g = &font->glyphs[0];
            const float left = penX + g->xOffset;
            const float right = penX + (g->uRight - g->uLeft) + g->xOffset;
            const float top = penY + g->yOffset;
            // Only the height is stretched by 1.2, downwards from a fixed top: a v extent of 0.10
            // becomes 0.12.
            const float bottom = penY + g->yOffset + (g->vBottom - g->vTop) * 1.2f;
            // Two triangles sharing the diagonal from top left to bottom right, six vertices in
            // all as there is no index buffer.
            quads.insert(quads.end(), {{left, top, 0, g->uLeft, g->vTop},
                                       {left, bottom, 0, g->uLeft, g->vBottom},
                                       {right, bottom, 0, g->uRight, g->vBottom},
                                       {left, top, 0, g->uLeft, g->vTop},
                                       {right, bottom, 0, g->uRight, g->vBottom},
                                       {right, top, 0, g->uRight, g->vTop}});
            penX += g->xAdvance;
        }
        glUseProgram(program);
        glUniform4f(place, -8.5f, 6.5f, Scale, 0.0f);
        glUniform4f(colour, 1.0f, 1.0f, 1.0f, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, page);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Vo::TextVertex)),
                     quads.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
        glDisable(GL_BLEND);
        glFinish();
        glyphs = quads.size() / 6;
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.SetItemsProcessed(state.iterations() * Lines * Columns);

    // Restored before the deletes, so that neither the vertex array nor the program is still in
    // use when it goes.
    glBindVertexArray(static_cast<GLuint>(deviceArray));
    glUseProgram(static_cast<GLuint>(deviceProgram));
    glDeleteBuffers(1, &vertices);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// The argument only labels the run with its glyph count; neither function reads it.
BENCHMARK(Hexmoor_Glyphs)->Arg(Lines* Columns)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenGL_Glyphs)->Arg(Lines* Columns)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunWithPeerRatios(argc, argv);
    // Stopped here, before static destruction. If no benchmark was selected, this call is the one
    // that builds the renderer.
    Renderer().Stop();
    return result;
}
