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
#include "platform/gfx/HalfFloat.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The CPU time of drawing one pass of 10,000 render meshes: in 50 groups of 200, drawn
// instanced, and in 5,000 groups of 2, drawn one by one; next to the same frames made with
// bare OpenGL calls: the records packed from the objects every frame and written in place
// into one ring, the same vertex streams (the full mesh vertex and the 64-byte record), the
// same shading and as many draws (the layer's overhead ratio). The cubes are tiny, so the
// software rasteriser's fill cost stays small next to the submission. Draw calls per frame
// are reported as counters.
namespace
{

constexpr int Meshes = 10000;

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
        meshes.clear();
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
            meshes.push_back(mesh);
        }
    }

    int ShadedPass() const { return graphics->GetMaterialLibrary().FindPass("Shaded"); }

    std::vector<RenderMesh*> meshes;
    std::filesystem::path tree;
    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;

private:
    Scene()
    {
        tree = MadeTemporaryFolder();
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

// The shaded pass's painted look with OpenGL alone, in the device's conventions (row 0 of a
// target at the top, clip depth 0 to 1, Direct3D's pixel centres): the light gathered in
// the light buffer on the object's colour, faded into the fog.
const char* const peerCommon = "#version 330 core\n"
                               "uniform mat4 worldView;\nuniform mat4 viewProj;\nuniform vec2 clipOffset;\n"
                               "out vec3 albedo;\nout vec4 clip;\nout float depth;\n"
                               "void Place(mat4 modelWorld, vec3 position, vec3 colour)\n{\n"
                               "    vec4 viewPosition = worldView * (modelWorld * vec4(position, 1.0));\n"
                               "    albedo = colour;\n    depth = -viewPosition.z;\n"
                               "    clip = viewProj * viewPosition;\n    gl_Position = clip;\n"
                               "    gl_Position.xy += clipOffset * gl_Position.w;\n"
                               "    gl_Position.y = -gl_Position.y;\n"
                               "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
const char* const peerSingle = "uniform mat4 modelWorld;\nuniform vec4 colour;\nin vec3 position;\n"
                               "void main()\n{\n    Place(modelWorld, position, colour.rgb);\n}\n";
const char* const peerInstanced =
    "in vec3 position;\nin vec4 row0;\nin vec4 row1;\nin vec4 row2;\nin vec4 colour1;\n"
    "void main()\n{\n"
    "    Place(transpose(mat4(row0, row1, row2, vec4(0.0, 0.0, 0.0, 1.0))), position, colour1.rgb);\n}\n";
const char* const peerFragment =
    "#version 330 core\n"
    "uniform sampler2D lightBuffer;\nuniform vec4 fogColor;\n"
    "uniform float fogNear;\nuniform float fogFar;\n"
    "in vec3 albedo;\nin vec4 clip;\nin float depth;\nout vec4 result;\n"
    "void main()\n{\n"
    "    vec2 screen = clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;\n"
    "    vec3 light = texture(lightBuffer, screen).rgb;\n"
    "    float fog = clamp((depth - fogNear) / (fogFar - fogNear), 0.0, 1.0) * fogColor.a;\n"
    "    result = vec4(mix(albedo * light, fogColor.rgb, fog), 1.0);\n}\n";

// The bare peer of the pass drawing: the cubes' objects, in the groups the materials make,
// drawn with the same streams and as many draws as the layer makes.
class BarePeer
{
public:
    BarePeer(Scene& scene, int groups) : scene(scene), groups(groups)
    {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &deviceArray);
        glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram);
        cube = scene.resources->GetMesh("cube.msh");
        single = Program(peerSingle);
        instanced = Program(peerInstanced);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &ring);
        glBindBuffer(GL_ARRAY_BUFFER, ring);
        glBufferData(GL_ARRAY_BUFFER, RingBytes, nullptr, GL_STREAM_DRAW);
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The mesh stream, as the instanced declarations read it.
        const struct
        {
            GLint components;
            GLenum type;
            GLboolean normalised;
            unsigned offset;
        } mesh[] = {{3, GL_FLOAT, GL_FALSE, 0},
                    {4, GL_FLOAT, GL_FALSE, 12},
                    {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 28},
                    {2, GL_FLOAT, GL_FALSE, 32},
                    {3, GL_FLOAT, GL_FALSE, 40},
                    {3, GL_FLOAT, GL_FALSE, 52}};
        glBindBuffer(GL_ARRAY_BUFFER, cube->vertices->GetName());
        for (GLuint i = 0; i < 6; ++i)
        {
            glVertexAttribPointer(i, mesh[i].components, mesh[i].type, mesh[i].normalised,
                                  static_cast<GLsizei>(cube->stride),
                                  reinterpret_cast<const void*>(uintptr_t{mesh[i].offset}));
            glEnableVertexAttribArray(i);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cube->indices->GetName());
        objects.reserve(Meshes);
        objects = scene.meshes;
    }

    ~BarePeer()
    {
        glBindVertexArray(static_cast<GLuint>(deviceArray));
        glUseProgram(static_cast<GLuint>(deviceProgram));
        glBindSampler(0, 0);
        glDeleteSamplers(1, &sampler);
        glDeleteBuffers(1, &ring);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(single);
        glDeleteProgram(instanced);
    }

    // One frame of the pass: the group's records packed from the objects and written in
    // place into the ring, one instanced draw a group; or every object drawn on its own with
    // its world matrix and colour. Returns the draws made.
    int Frame(bool drawInstanced)
    {
        Vo::GraphicsManager_& graphics = *scene.graphics;
        const GLuint program = drawInstanced ? instanced : single;
        glBindVertexArray(vao);
        glUseProgram(program);
        SetShared(program, graphics);
        const int perGroup = Meshes / groups;
        int draws = 0;
        for (int group = 0; group < groups; ++group)
        {
            if (!drawInstanced)
            {
                for (int i = 0; i < perGroup; ++i)
                {
                    RenderMesh& mesh = *objects[static_cast<size_t>(group + i * groups)];
                    const Hx::Mtx44& world = mesh.GetOwner()->GetTransform().GetWorld();
                    const uint32_t packed = mesh.color1;
                    const float colour[4] = {static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                                             static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                                             static_cast<float>(packed & 0xFF) / 255.0f,
                                             static_cast<float>(packed >> 24) * 0.1f};
                    glUniformMatrix4fv(modelWorld, 1, GL_TRUE, world.m);
                    glUniform4fv(colourLocation, 1, colour);
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cube->indexCount), GL_UNSIGNED_SHORT,
                                   nullptr);
                    ++draws;
                }
                continue;
            }
            const unsigned bytes = static_cast<unsigned>(perGroup) * 64;
            if (cursor + bytes > RingBytes)
                cursor = 0;
            glBindBuffer(GL_ARRAY_BUFFER, ring);
            const GLbitfield access =
                cursor == 0 ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT
                            : GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
            uint8_t* records =
                static_cast<uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, cursor, bytes, access));
            for (int i = 0; i < perGroup; ++i)
            {
                RenderMesh& mesh = *objects[static_cast<size_t>(group + i * groups)];
                const Hx::Mtx44& world = mesh.GetOwner()->GetTransform().GetWorld();
                uint8_t* record = records + static_cast<size_t>(i) * 64;
                std::memcpy(record, world.m, 48);
                std::memcpy(record + 48, &mesh.color1, 4);
                std::memcpy(record + 52, &mesh.color2, 4);
                const uint16_t scalars[4] = {Gfx::FloatToHalf(mesh.float1), Gfx::FloatToHalf(mesh.float2),
                                             Gfx::FloatToHalf(mesh.float3), Gfx::FloatToHalf(0.0f)};
                std::memcpy(record + 56, scalars, 8);
            }
            glUnmapBuffer(GL_ARRAY_BUFFER);
            const struct
            {
                GLint components;
                GLenum type;
                GLboolean normalised;
                unsigned offset;
            } instance[] = {{4, GL_FLOAT, GL_FALSE, 0},
                            {4, GL_FLOAT, GL_FALSE, 16},
                            {4, GL_FLOAT, GL_FALSE, 32},
                            {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 48},
                            {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 52},
                            {4, GL_HALF_FLOAT, GL_FALSE, 56}};
            for (GLuint i = 0; i < 6; ++i)
            {
                glVertexAttribPointer(6 + i, instance[i].components, instance[i].type, instance[i].normalised,
                                      64,
                                      reinterpret_cast<const void*>(uintptr_t{cursor + instance[i].offset}));
                glVertexAttribDivisor(6 + i, 1);
                glEnableVertexAttribArray(6 + i);
            }
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(cube->indexCount), GL_UNSIGNED_SHORT,
                                    nullptr, perGroup);
            cursor += bytes;
            ++draws;
        }
        return draws;
    }

private:
    static constexpr unsigned RingBytes = 262144;

    static GLuint Program(const char* vertexMain)
    {
        const std::string vertex = std::string(peerCommon) + vertexMain;
        // Locations: the mesh vertex "p3n4ccu2t3b3", then the 64-byte record.
        return CompileBareProgram(vertex.c_str(), peerFragment,
                                  {"position", "normal", "vertexColour", "uv", "tangent", "binormal", "row0",
                                   "row1", "row2", "colour1", "colour2", "scalars"});
    }

    void SetShared(GLuint program, Vo::GraphicsManager_& graphics)
    {
        glUniformMatrix4fv(glGetUniformLocation(program, "worldView"), 1, GL_TRUE, graphics.view.m);
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProj"), 1, GL_TRUE, graphics.projection.m);
        const Gfx::Viewport& viewport = graphics.GetDevice()->GetViewport();
        glUniform2f(glGetUniformLocation(program, "clipOffset"), 1.0f / static_cast<float>(viewport.width),
                    -1.0f / static_cast<float>(viewport.height));
        glUniform4fv(glGetUniformLocation(program, "fogColor"), 1, &graphics.fogColor.x);
        glUniform1f(glGetUniformLocation(program, "fogNear"), graphics.fogNear);
        glUniform1f(glGetUniformLocation(program, "fogFar"), graphics.fogFar);
        glUniform1i(glGetUniformLocation(program, "lightBuffer"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, graphics.lightBuffer.texture->GetName());
        glBindSampler(0, sampler);
        modelWorld = glGetUniformLocation(program, "modelWorld");
        colourLocation = glGetUniformLocation(program, "colour");
    }

    Scene& scene;
    int groups;
    Hx::MeshResource* cube = nullptr;
    std::vector<RenderMesh*> objects;
    GLint deviceArray = 0;
    GLint deviceProgram = 0;
    GLuint single = 0;
    GLuint instanced = 0;
    GLuint vao = 0;
    GLuint ring = 0;
    GLuint sampler = 0;
    GLint modelWorld = -1;
    GLint colourLocation = -1;
    unsigned cursor = 0;
};

void BareOpenGL(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready(state))
        return;
    const int groups = static_cast<int>(state.range(0));
    scene.Populate(groups);
    scene.graphics->BeginFrame();
    scene.graphics->RunBuiltinStep(14);
    // Binds the target that the layer's pass draws into.
    scene.graphics->GetDevice()->Clear(Gfx::Clear_ZBuffer, 0, 1.0f, 0);
    BarePeer peer(scene, groups);
    const bool drawInstanced = Meshes / groups > 2;
    // As for the layer, the first frame, in which the driver compiles, is not timed.
    int draws = peer.Frame(drawInstanced);
    glFinish();
    for (auto _ : state)
    {
        draws = peer.Frame(drawInstanced);
        glFinish();
    }
    state.counters["draw calls"] = draws;
    state.SetItemsProcessed(state.iterations() * Meshes);
}

} // namespace

BENCHMARK(PassDrawing)->Arg(50)->ArgName("groups")->Unit(benchmark::kMillisecond);
BENCHMARK(PassDrawing)->Arg(Meshes / 2)->ArgName("groups")->Unit(benchmark::kMillisecond);
BENCHMARK(BareOpenGL)->Arg(50)->ArgName("groups")->Unit(benchmark::kMillisecond);
BENCHMARK(BareOpenGL)->Arg(Meshes / 2)->ArgName("groups")->Unit(benchmark::kMillisecond);
