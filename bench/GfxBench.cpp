/*
 * Finds the cost of the device layer by timing one frame's draws twice: LayerDraws goes through an
 * effect and the layer's buffers, BareOpenGLDraws through its own program, framebuffer and vertex
 * array. Both take their context from a single Harness and skip with an error when it is not
 * Ready(). Offset() gives both the same positions. A change to the mesh, clear or shader on one
 * side must be made on the other too, or the ratio loses its meaning.
 */
#include "CompileBareProgram.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/VertexDeclaration.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <memory>
#include <string>

// Draw submission through the device layer next to the same draws made with bare OpenGL
// calls, in one context: 10,000 draws of a small indexed mesh, each after a change of one
// four-float parameter, as the renderer's instance-by-instance pass drawing does. The
// ratio of the two times is the layer's overhead. Targets are 64x64 so that the software
// rasteriser's fill cost stays small next to the submission.
namespace
{

constexpr int Draws = 10000;
constexpr unsigned Size = 64;

// A small box: 8 corners, 12 triangles.
const float corners[] = {-0.1f, -0.1f, 0.2f, 0.1f, -0.1f, 0.2f, 0.1f, 0.1f, 0.2f, -0.1f, 0.1f, 0.2f,
                         -0.1f, -0.1f, 0.4f, 0.1f, -0.1f, 0.4f, 0.1f, 0.1f, 0.4f, -0.1f, 0.1f, 0.4f};
// 16-bit, as the bare draw reads them as GL_UNSIGNED_SHORT. A change of mesh must also reach the
// counts written out in the draw calls: 8 corners, 12 triangles, 36 indices.
const uint16_t triangles[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                              1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};

const char* const effectText =
    "parameter float4 Offset\n"
    "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n"
    "    gl_Position = vec4(POSITION0.xy + Offset.xy, POSITION0.z, 1.0);\n}\nend\n"
    "fragment PS\nvoid main()\n{\n    COLOR0 = vec4(1.0, 0.5, 0.0, 1.0);\n}\n"
    "end\ntechnique T\n    pass P\n        vertex VS\n        fragment PS\n    end\nend\n";

class Harness
{
public:
    // The static is built once, so a failed set-up is not tried again and both benchmarks skip.
    static Harness& Get()
    {
        static Harness harness;
        return harness;
    }

    bool Ready() const { return device && effect; }

    SDL_Window* window = nullptr;
    std::unique_ptr<Gfx::Device> device;
    std::unique_ptr<Gfx::Effect> effect;
    std::unique_ptr<Gfx::VertexDeclaration> declaration;
    std::unique_ptr<Gfx::Buffer> vertices;
    std::unique_ptr<Gfx::Buffer> indices;

private:
    Harness()
    {
        // SDL picks its video driver in SDL_InitSubSystem, so this must come first. A driver
        // already named in the environment is kept; offscreen needs no display.
        if (!std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        window = SDL_CreateWindow("bench", 0, 0, Size, Size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        Gfx::PresentParameters parameters;
        parameters.backBufferWidth = Size;
        parameters.backBufferHeight = Size;
        parameters.vsync = false;
        std::string error;
        device = window ? Gfx::Device::Create(window, parameters, error) : nullptr;
        if (!device)
            return;
        effect = Gfx::Effect::Create(*device, "bench.fx", effectText, std::strlen(effectText), error);
        const Gfx::VertexElement elements[] = {{0, 0, Gfx::DeclType_Float3, 0, Gfx::DeclUsage_Position, 0},
                                               Gfx::DeclEnd};
        declaration = Gfx::VertexDeclaration::Create(elements, error);
        vertices = Gfx::Buffer::Create(sizeof(corners), false);
        indices = Gfx::Buffer::Create(sizeof(triangles), false);
        std::memcpy(vertices->Lock(0, 0, 0), corners, sizeof(corners));
        vertices->Unlock();
        std::memcpy(indices->Lock(0, 0, 0), triangles, sizeof(triangles));
        indices->Unlock();
    }
};

// Places draw i on a 9 by 9 grid, 0.2 apart from -0.8 to 0.8, starting again after 81 draws. For i
// = 100: 100 % 9 = 1 gives x = -0.6, and 100 / 9 = 11, 11 % 9 = 2 gives y = -0.4. The box reaches
// 0.1 to either side, so it stays within 0.9 of the centre and inside the target.
void Offset(int i, float out[4])
{
    out[0] = static_cast<float>(i % 9) * 0.2f - 0.8f;
    out[1] = static_cast<float>((i / 9) % 9) * 0.2f - 0.8f;
    out[2] = 0.0f;
    out[3] = 0.0f;
}

void LayerDraws(benchmark::State& state)
{
    Harness& h = Harness::Get();
    if (!h.Ready())
    {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    Gfx::Device& device = *h.device;
    // Looked up once outside the timed loop, like the bare side's uniform location, so no search
    // by name is counted.
    const Gfx::Effect::ParameterHandle offset = h.effect->GetParameterByName("Offset");
    for (auto _ : state)
    {
        device.Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer, 0xFF000000, 1.0f, 0);
        unsigned passes = 0;
        h.effect->Begin(passes, 0);
        h.effect->BeginPass(0);
        device.SetVertexDeclaration(h.declaration.get());
        device.SetStreamSource(0, h.vertices.get(), 0, 12);
        device.SetIndices(h.indices.get());
        for (int i = 0; i < Draws; ++i)
        {
            float value[4];
            Offset(i, value);
            h.effect->SetVector(offset, value);
            device.DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, 8, 0, 12);
        }
        h.effect->EndPass();
        h.effect->End();
        // Waits until OpenGL has carried out the frame; without it, draws still queued would fall
        // outside the iteration's time.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Draws);
}

// The same frame with OpenGL alone: one program, one vertex array, one uniform per draw.
void BareOpenGLDraws(benchmark::State& state)
{
    Harness& h = Harness::Get();
    if (!h.Ready())
    {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    // The device's bindings are put back afterwards, so the two programs can run in any order.
    GLint deviceArray = 0;
    GLint deviceFramebuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &deviceArray);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &deviceFramebuffer);
    // The effect's shader writes z as it is; this one maps a depth of 0 to 1 onto OpenGL's clip
    // range of -1 to 1. The near face at 0.2 becomes -0.6, which the default depth range turns
    // back into 0.2.
    const char* vs = "#version 330 core\nuniform vec4 Offset;\nin vec3 position;\nvoid main()\n{\n"
                     "    gl_Position = vec4(position.xy + Offset.xy, 2.0 * position.z - 1.0, 1.0);\n}\n";
    const char* fs =
        "#version 330 core\nout vec4 colour;\nvoid main()\n{\n    colour = vec4(1.0, 0.5, 0.0, 1.0);\n}\n";
    GLuint program = CompileBareProgram(vs, fs, {"position"});
    const GLint offset = glGetUniformLocation(program, "Offset");

    GLuint framebuffer, colour, depth, vao, vbo, ibo;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Size, Size);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Size, Size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glGenVertexArrays(1, &vao);
    // Bound before the calls below because the vertex array records the index buffer and the
    // attribute pointer; otherwise they would change the device's array, which rebinding it
    // afterwards does not undo.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(triangles), triangles, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, Size, Size);
    glEnable(GL_DEPTH_TEST);
    // Every 81st draw lands on the same spot at equal depth; with OpenGL's default GL_LESS its
    // front face would be rejected instead of filled again.
    glDepthFunc(GL_LEQUAL);

    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        for (int i = 0; i < Draws; ++i)
        {
            float value[4];
            Offset(i, value);
            glUniform4fv(offset, 1, value);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Draws);

    // A program still in use is only marked for deletion, so it is released before
    // glDeleteProgram.
    glUseProgram(0);
    glBindVertexArray(static_cast<GLuint>(deviceArray));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(deviceFramebuffer));
    glDeleteProgram(program);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
}

} // namespace

// A row's time is for a whole frame: 5 ms would mean 0.5 microseconds a draw.
BENCHMARK(LayerDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BareOpenGLDraws)->Unit(benchmark::kMillisecond);
