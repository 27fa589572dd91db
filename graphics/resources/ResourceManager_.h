#pragma once
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceFile.h"
#include "graphics/resources/TextureResource.h"
#include "hexmoor/core/ISystem.h"
#include "physics/PhysicsMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gfx
{
class Buffer;
class Effect;
class Texture;
} // namespace Gfx

namespace Hx
{

// Owns every texture, mesh and effect of the program. A request by file name returns the
// record already held under that name, or loads the file from the resource's folder and
// keeps the record until exit; records never move, so callers keep the pointers. A file
// that cannot be read or understood is answered with a copy of the built-in "Default"
// resource of its kind under the requested name, and is not tried again.
class ResourceManager_ : public Hx::ISystem
{
public:
    static constexpr const char* TextureFolder = "textures/";
    static constexpr const char* MeshFolder = "meshes/";
    static constexpr const char* EffectFolder = "effects/";
    static constexpr const char* PhysicsMeshFolder = "CollisionMesh/";
    static constexpr const char* ListFolder = "ResourceLists/";

    ResourceManager_();
    ~ResourceManager_() override;

    static ResourceManager_* GetInstance() { return instance; }

    const char* VName() override { return "ResourceManager"; }
    void VInitialize() override;
    // Frees every resource while the renderer's device still stands.
    void VShutdown() override;
    void VUpdate(float) override {}

    // Never null. A name containing ".ddsc" is a cube texture, one containing ".ddsv" a
    // volume texture.
    TextureResource* GetTexture(const char* name);
    // Never null. A name containing ".mop" is a chunk mesh; any other is a mesh file, made
    // from the raw mesh of the same name with the extension ".mdl" when it is missing.
    MeshResource* GetMesh(const char* name);
    // Never null.
    EffectResource* GetEffect(const char* name);
    // Never null: a file that cannot be loaded gives an empty mesh under the name.
    PhysicsMesh* GetPhysicsMesh(const char* name);
    // Writes the mesh as the newest version into "CollisionMesh/" under its name, through a
    // temporary file. False (without a message) when the file cannot be written.
    bool SavePhysicsMeshFile(PhysicsMesh& mesh);

    // The "Default" texture, mesh and effect, the debug line meshes and the screen "quad".
    void CreateDefaultResources();
    void CreateDefaultTexture();
    void CreateDefaultMesh();
    void CreateDebugCircleMesh();
    void CreateSelectBoxMesh();
    void CreateDebugSpotMesh();
    void CreateQuadMesh();
    void CreateDefaultEffect();

    // Loads the preload lists, redrawing the loading screen as it goes.
    void PreloadAll();
    void PreloadTextures();
    void PreloadMeshes();
    void PreloadShaders();
    void PreloadPhysicsMeshes();
    // Draws the loading screen and pumps the window when 30 ms have passed since the last time.
    void UpdateLoadingProgress();

    void OnLostDevice();
    void OnResetDevice();

    // Closes the handles kept on loaded files, and opens them again.
    void ReleaseFileHandles();
    void ReacquireFileHandles();

    // Converts the raw mesh file at `path` into the mesh file beside it (the path's last
    // three characters become "msh"). False when nothing was written.
    bool ConvertRawMesh(const char* path);

private:
    static ResourceManager_* instance;

    bool ReadResourceFile(ResourceFile& file, const std::string& name, ResourceFileKind kind);
    bool LoadTexture(TextureResource& record, ResourceFile& file);
    bool LoadMeshFile(MeshResource& record, ResourceFile& file);
    bool LoadChunkMesh(MeshResource& record, ResourceFile& file);
    bool LoadEffect(EffectResource& record, const char* text, size_t size);
    bool LoadPhysicsMeshFile(PhysicsMesh& mesh, ResourceFile& file);
    // Index and vertex buffers for a mesh record.
    bool FillBuffers(MeshResource& record, const void* indexData, const void* vertexData);
    // The record stored under a built-in name, with the fields of a built-in.
    MeshResource& BuiltInMesh(const char* name);
    // A built-in "p3u2" mesh of one group inside the box -1..1; buffers only with a device.
    void BuiltInTexturedMesh(const char* name, const float (*vertices)[5], uint32_t vertexCount,
                             const uint16_t* indices, uint32_t indexCount, float radius);
    // A line mesh made of positions, kept unless a record already has the name.
    void AddLineMesh(const char* name, const std::vector<float>& positions,
                     const std::vector<uint16_t>& lines);
    template <typename Request> void PreloadList(const char* list, const char* kind, Request request);
    void FreeEverything();

    bool handlesReleased = false;
    uint32_t lastProgressTick = 0;

    std::unordered_map<std::string, TextureResource> textures;
    std::unordered_map<std::string, MeshResource> meshes;
    std::unordered_map<std::string, EffectResource> effects;
    std::unordered_map<std::string, PhysicsMesh> physicsMeshes;
    // A read-only data tree is said once; upgraded meshes then live in memory only.
    bool physicsMeshWriteReported = false;

    struct ReleasedHandle
    {
        int* handle;
        std::string path;
    };
    std::vector<ReleasedHandle> releasedHandles;

    std::vector<std::unique_ptr<Gfx::Texture>> ownedTextures;
    std::vector<std::unique_ptr<Gfx::Effect>> ownedEffects;
    std::vector<std::unique_ptr<Gfx::Buffer>> ownedBuffers;
    std::vector<std::vector<uint8_t>> ownedVertexMemory;
    std::vector<std::vector<uint16_t>> ownedIndexMemory;
};

} // namespace Hx
