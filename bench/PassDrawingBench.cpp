#include "CompileBareProgram.h"
#include "OffscreenRenderer.h"
#include "Silence.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "platform/gfx/Buffer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The CPU time of drawing one pass of 10,000 render meshes: in 50 groups of 200, drawn
// instanced 256 at a time, and in 5,000 groups of 2, drawn one by one; next to the same
// 10,000 cubes drawn with bare OpenGL calls, instanced from one per-instance buffer in chunks
// of 256 (the layer's overhead ratio). The cubes are tiny, so the software rasteriser's fill
// cost stays small next to the submission. Draw calls per frame are reported as counters.
namespace
{

constexpr int Meshes = 10000;
constexpr int Chunk = 256;

// The renderer on a copy of the data tree whose materials "group0" to "group4999" each draw
// the painted look in the shaded pass, so that a mesh's material picks its group.
class Scene : public OffscreenRenderer
{
public:
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    ~Scene()
    {
        factory.DestroyAllGameObjects();
        Stop();
        std::filesystem::current_path("/");
        std::filesystem::remove_all(tree);
    }

    // Meshes spread over the view, each in the group of its index modulo `groups`.
    void Populate(int groups)
    {
        factory.DestroyAllGameObjects();
        factory.VUpdate(0.0f);
        Silence silence;
        for (int i = 0; i < Meshes; ++i)
        {
            Hx::GameObject* object = factory.CreateGameObject();
            Hx::Transform& transform = object->GetTransform();
            transform.SetPos(Hx::Vec3(static_cast<float>(i % 100) * 0.1f - 5.0f,
                                      static_cast<float>(i / 100) * 0.1f - 5.0f, 0.0f));
            transform.SetScale(Hx::Vec3(0.01f, 0.01f, 0.01f));
            RenderMesh* mesh = object->AddComponent<RenderMesh>();
            mesh->mesh = resources->GetMesh("cube.msh");
            mesh->materialNames = {"group" + std::to_string(i % groups)};
            mesh->SetColor1(Hx::Vec4(1.0f, 0.5f, 0.25f, 1.0f));
            object->Initialize(0);
        }
    }

    int ShadedPass() const { return graphics->GetMaterialLibrary().FindPass("Shaded"); }

    std::filesystem::path tree;
    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;

private:
    Scene()
    {
        char pattern[] = "/tmp/tarvic-bench-XXXXXX";
        tree = mkdtemp(pattern);
        for (const auto& entry : std::filesystem::directory_iterator(TARVIC_SOURCE_DIR "/content"))
            if (entry.path().filename() != "materials")
                std::filesystem::create_symlink(entry.path(), tree / entry.path().filename());
        std::filesystem::create_directory(tree / "materials");
        for (int i = 0; i < Meshes / 2; ++i)
            std::ofstream(tree / "materials" / ("group" + std::to_string(i) + ".txt"))
                << "PASS Shaded shaded_color.fx\n";

        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.VInitialize();
        Start(tree);
    }
};

void PassDrawing(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready(state))
        return;
    scene.Populate(static_cast<int>(state.range(0)));
    scene.TimePass(state, 14, scene.ShadedPass(), Meshes);
}

// The same cubes with OpenGL alone: the cube's buffers, one program that reads three rows of
// a world matrix per instance, and the 64-byte records streamed in chunks of 256.
void BareOpenGLInstanced(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready(state))
        return;
    Hx::MeshResource* cube = scene.resources->GetMesh("cube.msh");
    GLint deviceArray = 0;
    GLint deviceProgram = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &deviceArray);
    glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram);
    const char* vs = "#version 330 core\n"
                     "uniform mat4 viewProj;\n"
                     "in vec3 position;\nin vec4 row0;\nin vec4 row1;\nin vec4 row2;\nin vec4 colour;\n"
                     "out vec4 tint;\n"
                     "void main()\n{\n"
                     "    vec4 p = vec4(position, 1.0);\n"
                     "    tint = colour;\n"
                     "    gl_Position = viewProj * vec4(dot(row0, p), dot(row1, p), dot(row2, p), 1.0);\n}\n";
    const char* fs = "#version 330 core\nin vec4 tint;\nout vec4 result;\n"
                     "void main()\n{\n    result = tint;\n}\n";
    GLuint program = CompileBareProgram(vs, fs, {"position", "row0", "row1", "row2", "colour"});
    const GLint viewProj = glGetUniformLocation(program, "viewProj");

    std::vector<Vo::InstanceRecord> records(Meshes);
    for (int i = 0; i < Meshes; ++i)
    {
        const float row[12] = {0.01f, 0,     0,     static_cast<float>(i % 100) * 0.1f - 5.0f,
                               0,     0.01f, 0,     static_cast<float>(i / 100) * 0.1f - 5.0f,
                               0,     0,     0.01f, 0};
        for (unsigned k = 0; k < 12; ++k)
            records[static_cast<size_t>(i)].Set<float>(k * 4, row[k]);
        records[static_cast<size_t>(i)].Set<uint32_t>(48, 0x0AFF8040u);
    }
    GLuint vao = 0;
    GLuint instances = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, cube->vertices->GetName());
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(cube->stride), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cube->indices->GetName());
    const Hx::Mtx44 projection = scene.graphics->projection * scene.graphics->view;
    const Hx::Mtx44 columns = projection.Transpose();

    for (auto _ : state)
    {
        glUseProgram(program);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, columns.m);
        int draws = 0;
        for (int first = 0; first < Meshes; first += Chunk, ++draws)
        {
            const int count = std::min(Chunk, Meshes - first);
            // A fresh store per chunk, as a ring buffer that discards would hand out.
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            glBufferData(GL_ARRAY_BUFFER, count * 64, records.data() + first, GL_STREAM_DRAW);
            for (GLuint i = 0; i < 3; ++i)
            {
                glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, 64,
                                      reinterpret_cast<const void*>(i * 16u));
                glVertexAttribDivisor(1 + i, 1);
                glEnableVertexAttribArray(1 + i);
            }
            glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 64,
                                  reinterpret_cast<const void*>(48u));
            glVertexAttribDivisor(4, 1);
            glEnableVertexAttribArray(4);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(cube->indexCount), GL_UNSIGNED_SHORT,
                                    nullptr, count);
        }
        glFinish();
        state.counters["draw calls"] = draws;
    }
    state.SetItemsProcessed(state.iterations() * Meshes);

    glBindVertexArray(static_cast<GLuint>(deviceArray));
    glUseProgram(static_cast<GLuint>(deviceProgram));
    glDeleteBuffers(1, &instances);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

} // namespace

BENCHMARK(PassDrawing)->Arg(50)->ArgName("groups")->Unit(benchmark::kMillisecond);
BENCHMARK(PassDrawing)->Arg(Meshes / 2)->ArgName("groups")->Unit(benchmark::kMillisecond);
BENCHMARK(BareOpenGLInstanced)->Unit(benchmark::kMillisecond);
