/*
 * Loads textures, meshes, effects and physics meshes by name and keeps one record per name in a
 * map for each sort. A Get call returns the kept record, or reads the file whole, builds a record
 * and files it; when that fails, a copy of the "Default" record is filed under the name instead.
 * Device objects and the memory of dynamic meshes sit in separate owning lists while the records
 * hold plain pointers, so copies can share them. CreateDefaultResources has to run before the
 * loads, because a fallback copies the default as it stands at that moment. Preloading goes
 * through the same Get calls and redraws the loading screen between them. The file handles of
 * textures, meshes and effects can be given up and taken back as a group.
 */
#include "graphics/resources/ResourceManager_.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/ScanEffectParameters.h"
#include "graphics/resources/ChunkReader.h"
#include "graphics/resources/MeshFileData.h"
#include "graphics/resources/MeshFileReader.h"
#include "graphics/resources/RawMeshConverter.h"
#include "hexmoor/input/Window_.h"
#include "platform/FileHandle.h"
#include "platform/PathResolver.h"
#include "platform/TimeSource.h"
#include "platform/WriteFileAtomically.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Hx
{

// Set by the constructor, so the manager built last is the current one.
ResourceManager_* ResourceManager_::instance = nullptr;

namespace
{

// Blue dots on an orange surface, one per world unit.
const char* const defaultEffect = R"(parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ModelWorld : PREDEFINED

vertex VS
in vec3 POSITION0;
out vec3 worldPosition;
void main()
{
    vec4 world = ModelWorld * vec4(POSITION0, 1.0);
    worldPosition = world.xyz;
    gl_Position = ViewProj * (WorldView * vec4(world.xyz, 1.0));
}
end

fragment PS
in vec3 worldPosition;
void main()
{
    COLOR0 = length(fract(worldPosition) - 0.5) < 0.4 ? vec4(0.0, 0.5, 1.0, 1.0) : vec4(1.0, 0.5, 0.0, 1.0);
}
end

technique test
    pass p0
        vertex VS
        fragment PS
        zenable true
        zwriteenable true
    end
end
)";

// Milliseconds of TickCount that must pass between two redraws of the loading screen.
constexpr uint32_t ProgressInterval = 30;

// Milliseconds of the platform clock, cut to 32 bits. The value wraps after about 49.7 days, so
// compare two ticks by unsigned subtraction and not with less-than.
uint32_t TickCount()
{
    Platform::TimeSource& clock = Platform::TimeSource::Current();
    const int64_t counter = clock.Counter();
    const int64_t frequency = clock.Frequency();
    // Whole seconds and the remainder are scaled apart, so that a large counter is not multiplied
    // by 1000 as a whole and cannot overflow that way. With counter 25 and frequency 10 this gives
    // 2 * 1000 + 5 * 1000 / 10 = 2500.
    return static_cast<uint32_t>(counter / frequency * 1000 + counter % frequency * 1000 / frequency);
}

// Matches anywhere in the text, not just at its end: a name with ".ddsc" in the middle counts as
// well. The match is case-sensitive.
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The raw source that a mesh file is converted from, on which its handle is kept.
std::string RawSourcePath(const std::string& path)
{
    // Swaps the last three characters whatever they are: "box.msh" becomes "box.mdl". A path
    // shorter than three characters comes back unchanged.
    return path.size() >= 3 ? path.substr(0, path.size() - 3) + "mdl" : path;
}

// Decides both the loader in GetMesh and the file whose handle is reopened in ReleaseFileHandles;
// the two must agree, so both ask here.
bool IsChunkMesh(const std::string& name)
{
    return Contains(name, ".mop");
}

// Null tells the caller to load the resource. A hit counts as one more request, which also holds
// for names that were filed as fallbacks.
template <typename Record>
Record* FindRequested(std::unordered_map<std::string, Record>& map, const std::string& name)
{
    const auto found = map.find(name);
    if (found == map.end())
        return nullptr;
    ++found->second.requestCount;
    return &found->second;
}

// Files a loaded record and counts the request that caused the load. The record is moved from and
// must not be used afterwards. The returned pointer stays valid while the map grows, because
// unordered_map does not move its elements; callers and the list of released handles depend on
// this.
template <typename Record>
Record* Keep(std::unordered_map<std::string, Record>& map, const std::string& name, Record& record,
             const std::string& path)
{
    record.path = path;
    record.requestCount = 1;
    return &map.emplace(name, std::move(record)).first->second;
}

// A copy of the "Default" record (an empty one when there is none yet) under the name. The
// copy shares the default's device objects but never its file handle.
template <typename Record>
Record* Fallback(std::unordered_map<std::string, Record>& map, const std::string& name)
{
    // The lookup by [] creates the "Default" entry when it is absent, so copies taken before the
    // defaults are built hold no device objects and are not updated later.
    Record& standIn = map["Default"];
    if (name == "Default")
    {
        // A request for "Default" itself is answered with the entry in place, since there is
        // nothing to copy it from.
        standIn.name = name;
        standIn.fromFile = true;
        ++standIn.requestCount;
        return &standIn;
    }
    Record copy = standIn;
    copy.name = name;
    copy.fromFile = true;
    // Two records with the same handle would close it twice.
    copy.openHandle = -1;
    ++copy.requestCount;
    // Filing the copy under the failed name means that later requests find it at once and the file
    // is not tried again.
    return &map.emplace(name, std::move(copy)).first->second;
}

// Gives the record its name before the loaders look at it, as they choose the format by name and
// use it in messages. The handle is only copied here: after a failed load the Get method closes it
// through the ResourceFile and drops the record, so it is closed once.
template <typename Record> void TakeFileFields(Record& record, const ResourceFile& file)
{
    record.name = file.name;
    record.openHandle = file.openHandle;
    record.lastWrite = file.lastWrite;
    record.fromFile = true;
    record.requestCount = 0;
}

// Turns a record into one made in code. The entry may already exist with an open file handle, for
// example when "Default" was loaded from a file, so that handle is closed before its number is
// overwritten.
template <typename Record> void MakeBuiltIn(Record& record, const char* name)
{
    Platform::CloseFileHandle(record.openHandle);
    record.name = name;
    record.openHandle = -1;
    record.lastWrite = 0;
    record.fromFile = false;
}

// Null when there is no graphics manager or it has no device yet. Loading then fails in the
// ordinary way and the caller gets a fallback.
Gfx::Device* CurrentDevice()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? graphics->GetDevice() : nullptr;
}

} // namespace

ResourceManager_::ResourceManager_()
{
    instance = this;
}

ResourceManager_::~ResourceManager_()
{
    FreeEverything();
    // Another manager may have been built since and taken the pointer over; it must keep it.
    if (instance == this)
        instance = nullptr;
}

void ResourceManager_::VInitialize()
{
    // Restarts the progress interval as well, so the first redraw comes at the earliest one full
    // interval after this call.
    handlesReleased = false;
    lastProgressTick = TickCount();
}

void ResourceManager_::VShutdown()
{
    FreeEverything();
}

// Closes the handles while the records that hold their numbers still exist, then empties
// everything. It can run twice, from VShutdown and again from the destructor, because the second
// run finds empty maps.
void ResourceManager_::FreeEverything()
{
    for (auto& entry : textures)
        Platform::CloseFileHandle(entry.second.openHandle);
    for (auto& entry : meshes)
        Platform::CloseFileHandle(entry.second.openHandle);
    for (auto& entry : effects)
        Platform::CloseFileHandle(entry.second.openHandle);
    for (auto& entry : physicsMeshes)
        Platform::CloseFileHandle(entry.second.openHandle);
    // These entries point into the records, so they go before the maps are cleared.
    releasedHandles.clear();
    physicsMeshes.clear();
    textures.clear();
    meshes.clear();
    effects.clear();
    // The owners are emptied after the records, which hold plain pointers to these objects. Any
    // record pointer a caller got earlier is dead from here on.
    ownedTextures.clear();
    ownedEffects.clear();
    ownedBuffers.clear();
    ownedVertexMemory.clear();
    ownedIndexMemory.clear();
}

// Fills the file from the folder of its kind. The handle is opened as the last step, so a failure
// on the way leaves openHandle as it was, -1 for a fresh ResourceFile, and the caller can pass it
// to CloseFileHandle in either case.
bool ResourceManager_::ReadResourceFile(ResourceFile& file, const std::string& name, ResourceFileKind kind)
{
    std::string path;
    switch (kind)
    {
    case ResourceFile_Texture:
        path = TextureFolder + name;
        break;
    case ResourceFile_Mesh:
    case ResourceFile_ChunkMesh:
        path = MeshFolder + name;
        break;
    case ResourceFile_Effect:
        // Effects are kept under the names the renderer asks for; there is no separate
        // compiled file.
        path = EffectFolder + name;
        break;
    case ResourceFile_PhysicsMesh:
        path = PhysicsMeshFolder + name;
        break;
    }
    const std::string resolved = Platform::ResolvePath(path);
    // Opened at its end, so that tellg below gives the size.
    std::ifstream in(resolved, std::ios::binary | std::ios::ate);
    if (!in)
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }
    file.name = name;
    file.path = path;
    file.kind = kind;
    const std::streamoff size = in.tellg();
    // The size is stored in 32 bits; a larger file is refused instead of being cut short. A
    // negative value means tellg failed.
    if (size < 0 || size > static_cast<std::streamoff>(UINT32_MAX))
    {
        std::printf("failed to obtain file size: %s\n", name.c_str());
        return false;
    }
    file.size = static_cast<uint32_t>(size);
    file.data.reset(new uint8_t[file.size]);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data.get()), size))
    {
        std::printf("file read failed\n");
        file.data.reset();
        return false;
    }
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(resolved, error);
    if (error)
    {
        std::printf("file time read failed\n");
        file.data.reset();
        return false;
    }
    // The epoch of the file clock depends on the standard library, so these numbers are fit for
    // comparison with each other and not for showing as dates.
    file.lastWrite = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
    // For a mesh the handle is held on the raw source next to it, not on the converted file that
    // was just read. ReleaseFileHandles builds the same path when it notes what to reopen.
    file.openHandle = Platform::OpenFileHandle(kind == ResourceFile_Mesh ? RawSourcePath(path) : path);
    return true;
}

// The name picks the kind of texture: ".ddsv" makes a volume, ".ddsc" a cube, anything else a flat
// one. Without a device it fails before the data is looked at.
bool ResourceManager_::LoadTexture(TextureResource& record, ResourceFile& file)
{
    TakeFileFields(record, file);
    if (!CurrentDevice())
        return false;
    std::string error;
    std::unique_ptr<Gfx::Texture> texture;
    const bool flat = !Contains(record.name, ".ddsv") && !Contains(record.name, ".ddsc");
    if (Contains(record.name, ".ddsv"))
        texture = Gfx::Texture::CreateVolumeFromFileInMemory(file.data.get(), file.size, error);
    else if (Contains(record.name, ".ddsc"))
        texture = Gfx::Texture::CreateCubeFromFileInMemory(file.data.get(), file.size, error);
    else
        texture = Gfx::Texture::CreateFromFileInMemory(file.data.get(), file.size, error);
    file.data.reset();
    if (!texture)
    {
        std::printf("texture load failed %s\n", record.name.c_str());
        if (flat)
            std::printf("D3DXERR_INVALIDDATA \n");
        return false;
    }
    // The record gets the plain pointer first, because the move on the next line empties the local
    // one.
    record.texture = texture.get();
    ownedTextures.push_back(std::move(texture));
    return true;
}

// Compiles the text into an effect and picks its techniques. The record's name must be set
// beforehand, as it goes to the compiler and into the messages. GetEffect calls this with file
// contents and CreateDefaultEffect with the built-in text.
bool ResourceManager_::LoadEffect(EffectResource& record, const char* text, size_t size)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || !graphics->GetDevice())
        return false;
    record.secondTechnique = nullptr;
    std::string errors;
    std::unique_ptr<Gfx::Effect> effect =
        Gfx::Effect::Create(*graphics->GetDevice(), record.name, text, size, errors);
    if (!effect)
    {
        if (!errors.empty())
            std::printf("effect load failed %s\n%s\n", record.name.c_str(), errors.c_str());
        return false;
    }
    // An effect was created, so whatever text came back is a warning and loading goes on.
    if (!errors.empty())
        std::printf("effect warnings %s:\n%s\n", record.name.c_str(), errors.c_str());
    // Null starts the search at the first technique. The result is passed in again below to find
    // the next one, and the second technique stays null when there is no other.
    record.technique = effect->FindNextValidTechnique(nullptr);
    if (!record.technique)
    {
        std::printf("no tech for %s found.\n", record.name.c_str());
        return false;
    }
    record.secondTechnique = effect->FindNextValidTechnique(record.technique);
    record.effect = effect.get();
    ownedEffects.push_back(std::move(effect));
    // Runs after the effect pointer is in the record, since the record is all the scan is given to
    // find the parameters by.
    Vo::ScanEffectParameters(record, *graphics);
    return true;
}

// Copies indices and vertices into new device buffers. indexCount, vertexCount and stride must
// already be set in the record, for they give the number of bytes read from both pointers: 24
// indices are 48 bytes, and 6 vertices of stride 20 are 120.
bool ResourceManager_::FillBuffers(MeshResource& record, const void* indexData, const void* vertexData)
{
    const unsigned indexBytes = record.indexCount * 2;
    std::unique_ptr<Gfx::Buffer> indexBuffer = Gfx::Buffer::Create(indexBytes, false);
    void* indicesAt = indexBuffer ? indexBuffer->Lock(0, indexBytes, 0) : nullptr;
    if (!indicesAt)
    {
        std::printf("failed on index buffer lock");
        return false;
    }
    std::memcpy(indicesAt, indexData, indexBytes);
    indexBuffer->Unlock();

    const unsigned vertexBytes = record.stride * record.vertexCount;
    std::unique_ptr<Gfx::Buffer> vertexBuffer = Gfx::Buffer::Create(vertexBytes, false);
    if (!vertexBuffer)
    {
        std::printf("failed on vertex buffer creation");
        return false;
    }
    void* verticesAt = vertexBuffer->Lock(0, vertexBytes, 0);
    if (!verticesAt)
    {
        std::printf("failed on vertex buffer lock");
        return false;
    }
    std::memcpy(verticesAt, vertexData, vertexBytes);
    vertexBuffer->Unlock();

    // The record is touched after both buffers are filled. A failure further up leaves its
    // pointers alone, and the local owners free what was created.
    record.indices = indexBuffer.get();
    record.vertices = vertexBuffer.get();
    ownedBuffers.push_back(std::move(indexBuffer));
    ownedBuffers.push_back(std::move(vertexBuffer));
    return true;
}

// Reads a converted mesh. A name containing "dynamic" keeps its indices and vertices in main
// memory, other meshes get device buffers. The bounds are stored last, after the step that can
// still fail.
bool ResourceManager_::LoadMeshFile(MeshResource& record, ResourceFile& file)
{
    TakeFileFields(record, file);
    record.dynamic = Contains(record.name, "dynamic");
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || !graphics->GetDevice())
        return false;

    MeshFileReader reader;
    Vo::VertexFormat* format = nullptr;
    // Meshes are drawn from one vertex stream whose stride fits the format's stride byte; a
    // code that switches streams or outgrows that byte has vertices the draws cannot read.
    auto drawable = [](const Vo::VertexFormat& candidate) { return candidate.strides <= 0xFF; };
    // The reader hands over the vertex code it finds and gets the vertex size back. The lambda
    // also keeps the format for the checks below; 0 stands for a format that cannot be drawn.
    const MeshFileReader::Result result = reader.ReadFile(file.data.get(), file.size,
                                                          [&](const std::string& code)
                                                          {
                                                              format =
                                                                  graphics->GetVertexFormat(code.c_str());
                                                              return drawable(*format) ? format->strides : 0u;
                                                          });
    if (result == MeshFileReader::BadVersion)
    {
        std::printf("%s is not a good mesh file!\n", record.name.c_str());
        return false;
    }
    // Checked before the Damaged result, so that a format refused by the lambda is reported by its
    // code and not as damage to the file. The format is still null when the reader stopped before
    // asking for it.
    if (format && !drawable(*format))
    {
        std::printf("%s has the vertex format %s, which the renderer cannot draw\n", record.name.c_str(),
                    format->code.c_str());
        return false;
    }
    if (result == MeshFileReader::Damaged)
    {
        std::printf("%s is a damaged mesh file: %s\n", record.name.c_str(), reader.fault.c_str());
        return false;
    }
    record.format = format;
    record.stride = format->strides;
    record.indexRanges = reader.indexRanges;
    record.indexCount = reader.indexCount;
    record.vertexCount = reader.vertexCount;
    if (record.dynamic)
    {
        std::vector<uint16_t> indices(reader.indexCount);
        std::memcpy(indices.data(), reader.indexData, indices.size() * 2);
        std::vector<uint8_t> vertices(reader.vertexData,
                                      reader.vertexData +
                                          static_cast<size_t>(reader.vertexCount) * reader.vertexBytes);
        // Moving a vector hands over its storage, so these pointers stay good when the vectors go
        // into the owning lists, and also when those lists grow.
        record.indexMemory = indices.data();
        record.vertexMemory = vertices.data();
        ownedIndexMemory.push_back(std::move(indices));
        ownedVertexMemory.push_back(std::move(vertices));
    }
    else if (!FillBuffers(record, reader.indexData, reader.vertexData))
    {
        return false;
    }
    record.radius = reader.radius;
    record.minimum = reader.minimum;
    record.maximum = reader.maximum;
    return true;
}

// Reads a mesh in chunk form. The parsed data is checked for faults before anything is built from
// it; the format, the counts and the stride then go into the record before FillBuffers, which
// works from them.
bool ResourceManager_::LoadChunkMesh(MeshResource& record, ResourceFile& file)
{
    TakeFileFields(record, file);
    record.dynamic = false;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || !graphics->GetDevice())
        return false;

    ChunkReader reader(file.data.get(), file.size);
    MeshFileData data;
    data.Parse(reader);
    const std::string fault = data.FindFault();
    if (!fault.empty())
    {
        std::printf("%s is a damaged chunk mesh: %s\n", record.name.c_str(), fault.c_str());
        return false;
    }
    const std::vector<Gfx::VertexElement> elements = data.BuildVertexElements();
    std::string error;
    std::unique_ptr<Gfx::VertexDeclaration> declaration =
        Gfx::VertexDeclaration::Create(elements.data(), error);
    if (!declaration)
    {
        std::printf("%s is a damaged chunk mesh: %s\n", record.name.c_str(), error.c_str());
        return false;
    }
    Vo::VertexFormat* format =
        graphics->RegisterVertexFormat(data.attributeCode.c_str(), data.stride, std::move(declaration));
    // The format's vertex size is what the buffers are drawn with.
    if (format->strides != data.stride)
    {
        std::printf("%s is a damaged chunk mesh: its format %s was filed with %u-byte vertices, not %u\n",
                    record.name.c_str(), data.attributeCode.c_str(), format->strides, data.stride);
        return false;
    }
    record.format = format;
    record.stride = format->strides;
    record.indexCount = data.indexCount;
    record.vertexCount = data.vertexCount;
    // The whole mesh is one range from the first index to the last.
    record.indexRanges = {0, data.indexCount};
    if (!FillBuffers(record, data.indices.data(), data.vertices.data()))
        return false;
    record.minimum = data.minimum;
    record.maximum = data.maximum;
    record.radius = data.radius;
    record.boneNames = data.boneNames;
    return true;
}

// Makes a mesh file beside the raw one, so "box.mdl" gives "box.msh". A raw mesh that the
// converter refuses writes nothing. The file is written atomically, so a broken-off write does not
// leave half a mesh to be loaded next time.
bool ResourceManager_::ConvertRawMesh(const char* path)
{
    std::ifstream in(Platform::ResolvePath(path), std::ios::binary);
    if (!in)
    {
        std::printf("unable to open %s\n", path);
        return false;
    }
    const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RawMeshConverter converter;
    std::vector<uint8_t> meshFile;
    if (!converter.Convert(path, raw.data(), raw.size(), meshFile))
        return false;
    const std::string input = path;
    const std::string output = input.size() >= 3 ? input.substr(0, input.size() - 3) + "msh" : input + ".msh";
    if (!Platform::WriteFileAtomically(output, meshFile.data(), meshFile.size()))
    {
        std::printf("output file open failed\n");
        return false;
    }
    return true;
}

// A null name is treated as the empty string. On success the record takes over the open handle; on
// failure it is closed here, before the fallback is filed.
TextureResource* ResourceManager_::GetTexture(const char* name)
{
    const std::string key = name ? name : "";
    if (TextureResource* found = FindRequested(textures, key))
        return found;
    TextureResource record;
    ResourceFile file;
    if (ReadResourceFile(file, key, ResourceFile_Texture) && LoadTexture(record, file))
        return Keep(textures, key, record, file.path);
    Platform::CloseFileHandle(file.openHandle);
    return Fallback(textures, key);
}

MeshResource* ResourceManager_::GetMesh(const char* name)
{
    const std::string key = name ? name : "";
    if (MeshResource* found = FindRequested(meshes, key))
        return found;
    MeshResource record;
    ResourceFile file;
    bool loaded;
    if (IsChunkMesh(key))
    {
        loaded = ReadResourceFile(file, key, ResourceFile_ChunkMesh) && LoadChunkMesh(record, file);
    }
    else
    {
        const std::string path = MeshFolder + key;
        // Conversion runs when the mesh file cannot be opened. Its result is not needed: if it
        // failed, ReadResourceFile cannot open the file either and the fallback follows.
        if (!std::ifstream(Platform::ResolvePath(path)))
            ConvertRawMesh(RawSourcePath(path).c_str());
        loaded = ReadResourceFile(file, key, ResourceFile_Mesh) && LoadMeshFile(record, file);
    }
    if (loaded)
        return Keep(meshes, key, record, file.path);
    Platform::CloseFileHandle(file.openHandle);
    return Fallback(meshes, key);
}

EffectResource* ResourceManager_::GetEffect(const char* name)
{
    const std::string key = name ? name : "";
    if (EffectResource* found = FindRequested(effects, key))
        return found;
    EffectResource record;
    ResourceFile file;
    if (ReadResourceFile(file, key, ResourceFile_Effect))
    {
        // LoadEffect does not take the file fields itself, since it also serves the built-in
        // effect, which has no file.
        TakeFileFields(record, file);
        if (LoadEffect(record, reinterpret_cast<const char*>(file.data.get()), file.size))
            return Keep(effects, key, record, file.path);
    }
    Platform::CloseFileHandle(file.openHandle);
    std::printf("failed to open shader: <%s>\n", key.c_str());
    return Fallback(effects, key);
}

void ResourceManager_::CreateDefaultResources()
{
    CreateDefaultTexture();
    CreateDefaultMesh();
    CreateDebugCircleMesh();
    CreateSelectBoxMesh();
    CreateDebugSpotMesh();
    CreateQuadMesh();
    CreateDefaultEffect();
}

void ResourceManager_::CreateDefaultTexture()
{
    // Uses the entry in place, so a pointer handed out earlier for "Default" sees the new texture.
    TextureResource& record = textures["Default"];
    MakeBuiltIn(record, "Default");
    std::unique_ptr<Gfx::Texture> texture =
        CurrentDevice() ? Gfx::Texture::Create(64, 64, 1, Gfx::Format::A8R8G8B8, false) : nullptr;
    if (!texture)
    {
        std::printf("fail on texture creation\n");
        return;
    }
    std::vector<uint32_t> pixels(64 * 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            pixels[y * 64 + x] = ((x ^ y) & 4) ? 0xFF80FF00 : 0xFFFF00FF;
    if (!texture->Upload(0, pixels.data()))
    {
        std::printf("fail on LockRect\n");
        return;
    }
    record.texture = texture.get();
    ownedTextures.push_back(std::move(texture));
}

// Gets or creates the entry and clears what a file-loaded mesh of the same name could have left in
// it. The caller still has to set the format, counts, bounds and buffers.
MeshResource& ResourceManager_::BuiltInMesh(const char* name)
{
    MeshResource& record = meshes[name];
    MakeBuiltIn(record, name);
    record.dynamic = false;
    record.boneNames.clear();
    return record;
}

// Each vertex is five floats, the position and then the texture coordinates, matching the code
// "p3u2". The bounds are fixed at -1..1, so the vertices passed in must lie inside that box.
// Without a device the record exists but has no buffers.
void ResourceManager_::BuiltInTexturedMesh(const char* name, const float (*vertices)[5], uint32_t vertexCount,
                                           const uint16_t* indices, uint32_t indexCount, float radius)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    MeshResource& record = BuiltInMesh(name);
    if (!graphics || !graphics->GetDevice())
        return;
    record.format = graphics->GetVertexFormat("p3u2");
    record.stride = record.format->strides;
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    record.indexRanges = {0, indexCount};
    record.minimum = Vec3(-1.0f, -1.0f, -1.0f);
    record.maximum = Vec3(1.0f, 1.0f, 1.0f);
    record.radius = radius;
    FillBuffers(record, indices, vertices);
}

// An octahedron with its six points one unit along the axes, hence the radius of 1. The triangles
// run counter-clockwise seen from outside; four meet at the +z point and four at the -z point.
void ResourceManager_::CreateDefaultMesh()
{
    static const float vertices[6][5] = {{0, 0, 1, 0, 0},  {1, 0, 0, 1, 0},  {0, 1, 0, 0, 1},
                                         {-1, 0, 0, 1, 0}, {0, -1, 0, 0, 1}, {0, 0, -1, 0, 0}};
    static const uint16_t indices[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                         5, 4, 3, 5, 3, 2, 5, 2, 1, 5, 1, 4};
    BuiltInTexturedMesh("Default", vertices, 6, indices, 24, 1.0f);
}

// A square in the xy plane from -1 to 1, counter-clockwise seen from +z. The radius is the
// distance to a corner, the square root of 2. The v coordinate runs downwards, 0 at y = 1 and 1 at
// y = -1.
void ResourceManager_::CreateQuadMesh()
{
    static const float vertices[4][5] = {
        {1, 1, 0, 1, 0}, {-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    BuiltInTexturedMesh("quad", vertices, 4, indices, 6, 1.4142135f);
}

// Files a mesh of plain positions, three floats per vertex, with two indices per line. A name
// already in the map is left alone, and nothing is filed without a device or when the buffers
// fail.
void ResourceManager_::AddLineMesh(const char* name, const std::vector<float>& positions,
                                   const std::vector<uint16_t>& lines)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (meshes.count(name) || !graphics || !graphics->GetDevice())
        return;
    MeshResource record;
    record.format = graphics->GetVertexFormat("p3");
    record.stride = record.format->strides;
    record.vertexCount = static_cast<uint32_t>(positions.size() / 3);
    record.indexCount = static_cast<uint32_t>(lines.size());
    if (FillBuffers(record, lines.data(), positions.data()))
        meshes.emplace(name, std::move(record));
}

void ResourceManager_::CreateDebugCircleMesh()
{
    std::vector<float> positions;
    std::vector<uint16_t> lines;
    for (int i = 0; i < 32; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        positions.insert(positions.end(), {std::cos(a), std::sin(a), 0.0f});
        // The remainder closes the circle: the last line goes from point 31 to point 0.
        lines.insert(lines.end(), {static_cast<uint16_t>(i), static_cast<uint16_t>((i + 1) % 32)});
    }
    AddLineMesh("DebugCircle", positions, lines);
}

// A bracket at each corner of the box -1..1: the corner and the corner with one coordinate
// halved, for each axis.
void ResourceManager_::CreateSelectBoxMesh()
{
    std::vector<float> positions;
    std::vector<uint16_t> lines;
    for (int c = 0; c < 8; ++c)
    {
        // Bits 0, 1 and 2 of c choose the sign of x, y and z: c = 5 gives (-1, 1, -1).
        const float corner[3] = {(c & 1) ? -1.0f : 1.0f, (c & 2) ? -1.0f : 1.0f, (c & 4) ? -1.0f : 1.0f};
        positions.insert(positions.end(), corner, corner + 3);
        for (int axis = 0; axis < 3; ++axis)
        {
            float halved[3] = {corner[0], corner[1], corner[2]};
            halved[axis] *= 0.5f;
            positions.insert(positions.end(), halved, halved + 3);
            lines.insert(lines.end(),
                         {static_cast<uint16_t>(4 * c), static_cast<uint16_t>(4 * c + axis + 1)});
        }
    }
    AddLineMesh("SelectBox", positions, lines);
}

// A cone outline with its apex at the origin, opening along -z.
void ResourceManager_::CreateDebugSpotMesh()
{
    std::vector<float> positions;
    std::vector<uint16_t> lines;
    for (int i = 0; i < 32; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        // The rim has radius 0.5 at depth 0.5, which makes the angle between axis and side 45
        // degrees.
        positions.insert(positions.end(), {0.5f * std::cos(a), 0.5f * std::sin(a), -0.5f});
        lines.insert(lines.end(), {static_cast<uint16_t>(i), static_cast<uint16_t>((i + 1) % 32)});
    }
    // Vertices 0 to 31 are the rim, so these two become 32, the apex, and 33, a point on the axis
    // at z = -1. The loop below draws four sides, a quarter turn apart, and the axis line from the
    // apex.
    positions.insert(positions.end(), {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f});
    for (uint16_t rim : {0, 8, 16, 24, 33})
        lines.insert(lines.end(), {32, rim});
    AddLineMesh("DebugSpot", positions, lines);
}

// LoadEffect may find a second technique in any text; the default is kept to its first one. A
// fallback copies this record, so it has none either.
void ResourceManager_::CreateDefaultEffect()
{
    EffectResource& record = effects["Default"];
    MakeBuiltIn(record, "Default");
    LoadEffect(record, defaultEffect, std::strlen(defaultEffect));
    record.secondTechnique = nullptr;
}

// Requests each name in a list file and sets its count back to 0, so that preloading does not
// count as use. Names that fail to load get their fallback here. A list that cannot be opened is
// skipped and just the time is printed.
template <typename Request>
void ResourceManager_::PreloadList(const char* list, const char* kind, Request request)
{
    const uint32_t start = TickCount();
    const std::string path = std::string(ListFolder) + list;
    if (FILE* file = std::fopen(Platform::ResolvePath(path).c_str(), "rt"))
    {
        // Each line is one character of free use, a blank and the name; any other line ends
        // the list.
        char line[256];
        for (bool first = true;; first = false)
        {
            // Cleared so that the test of the second character below does not see what an earlier
            // line left in the buffer.
            line[0] = line[1] = 0;
            if (!std::fgets(line, sizeof(line), file))
                break;
            char* text = line;
            // A UTF-8 byte order mark can stand at the start of the file, so it is looked for on
            // the first line alone.
            if (first && std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
                text += 3;
            // Cutting at the carriage return removes the line feed after it too. "x wall.dds" with
            // either line end leaves "wall.dds" from the third character on.
            if (char* cr = std::strrchr(text, '\r'))
                *cr = 0;
            else if (char* lf = std::strrchr(text, '\n'))
                *lf = 0;
            if (text[0] == 0 || text[1] != ' ')
                break;
            request(text + 2)->requestCount = 0;
            UpdateLoadingProgress();
        }
        std::fclose(file);
    }
    std::printf("%s load time: %i ms\n", kind, static_cast<int>(TickCount() - start));
}

void ResourceManager_::PreloadTextures()
{
    PreloadList("textures.txt", "Textures", [this](const char* name) { return GetTexture(name); });
}

void ResourceManager_::PreloadMeshes()
{
    PreloadList("meshes.txt", "Meshes", [this](const char* name) { return GetMesh(name); });
}

void ResourceManager_::PreloadShaders()
{
    PreloadList("shaders.txt", "Shaders", [this](const char* name) { return GetEffect(name); });
}

void ResourceManager_::PreloadPhysicsMeshes()
{
    PreloadList("phys_meshes.txt", "PhysMeshes", [this](const char* name) { return GetPhysicsMesh(name); });
}

void ResourceManager_::PreloadAll()
{
    handlesReleased = false;
    UpdateLoadingProgress();
    PreloadTextures();
    UpdateLoadingProgress();
    PreloadMeshes();
    UpdateLoadingProgress();
    PreloadShaders();
    UpdateLoadingProgress();
    PreloadPhysicsMeshes();
    UpdateLoadingProgress();
}

// Works like the other Get methods, but CreateDefaultResources makes no physics mesh: unless a
// "Default" was loaded from a file, the fallback is an empty mesh.
PhysicsMesh* ResourceManager_::GetPhysicsMesh(const char* name)
{
    const std::string key = name ? name : "";
    if (PhysicsMesh* found = FindRequested(physicsMeshes, key))
        return found;
    PhysicsMesh mesh;
    ResourceFile file;
    if (ReadResourceFile(file, key, ResourceFile_PhysicsMesh) && LoadPhysicsMeshFile(mesh, file))
        return Keep(physicsMeshes, key, mesh, file.path);
    Platform::CloseFileHandle(file.openHandle);
    return Fallback(physicsMeshes, key);
}

namespace
{

// Reads the file's arrays in order; every read is checked against what is left.
class PhysicsMeshReader
{
public:
    PhysicsMeshReader(const uint8_t* bytes, size_t size) : at(bytes), end(bytes + size) {}

    template <typename T> bool Read(T& value) { return ReadArray(&value, 1); }
    template <typename T> bool ReadArray(T* values, size_t count)
    {
        // Dividing what is left avoids the overflow that count * sizeof(T) could have. With 10
        // bytes left and 4-byte values the limit is 2, so a count of 3 is refused and the position
        // does not move.
        if (count > static_cast<size_t>(end - at) / sizeof(T))
            return false;
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (count == 0)
            return true;
        std::memcpy(static_cast<void*>(values), at, count * sizeof(T));
        at += count * sizeof(T);
        return true;
    }
    template <typename T> bool ReadVector(std::vector<T>& values, uint32_t count)
    {
        // Tested before the resize, so a huge count in a damaged file is refused without
        // allocating memory for it.
        if (count > static_cast<size_t>(end - at) / sizeof(T))
            return false;
        values.resize(count);
        return ReadArray(values.data(), count);
    }
    bool AtEnd() const { return at == end; }

private:
    const uint8_t* at;
    const uint8_t* end;
};

// The versions build on each other: 2002 holds the triangles, 2003 adds the bounds and the tree,
// 2004 adds the vertices.
constexpr int32_t PhysicsMeshOldest = 2002;
constexpr int32_t PhysicsMeshWithTree = 2003;
constexpr int32_t PhysicsMeshNewest = 2004;

} // namespace

// Reads the parts that the file's version has and builds the others. The order of the reads is the
// file layout and must match SavePhysicsMeshFile. Bytes left over at the end make the file as bad
// as missing ones.
bool ResourceManager_::LoadPhysicsMeshFile(PhysicsMesh& mesh, ResourceFile& file)
{
    TakeFileFields(mesh, file);
    PhysicsMeshReader reader(file.data.get(), file.size);
    int32_t version = 0;
    int32_t triangleCount = 0;
    if (!reader.Read(version) || version < PhysicsMeshOldest || version > PhysicsMeshNewest)
    {
        std::printf("%s is not a good physics mesh file!\n", file.name.c_str());
        return false;
    }
    // Counts are checked against the file: a lying file is refused, never read past its end.
    bool complete = reader.Read(triangleCount) && triangleCount >= 1 &&
                    reader.ReadVector(mesh.triangles, static_cast<uint32_t>(triangleCount));
    if (complete && version >= PhysicsMeshWithTree)
    {
        uint32_t nodeCount = 0;
        uint32_t leafCount = 0;
        complete = reader.Read(mesh.boundsMin) && reader.Read(mesh.boundsMax) && reader.Read(nodeCount) &&
                   reader.Read(leafCount) && reader.ReadVector(mesh.nodes, nodeCount) &&
                   reader.ReadVector(mesh.leaves, leafCount) && mesh.IsTreeValid();
    }
    if (complete && version == PhysicsMeshNewest)
    {
        uint32_t vertexCount = 0;
        complete = reader.Read(vertexCount) && reader.ReadVector(mesh.vertices, vertexCount);
    }
    if (!complete || !reader.AtEnd())
    {
        std::printf("%s is not a good physics mesh file!\n", file.name.c_str());
        return false;
    }
    // The reader copied the arrays into the mesh, so the bytes can go before the tree is built.
    file.data.reset();
    mesh.ReserveQueryResult();
    if (version == PhysicsMeshNewest)
        return true;
    // Version 2003 already brought its tree and needs the welding alone; version 2002 needs both.
    if (version == PhysicsMeshOldest)
        mesh.BuildTriangleTree();
    mesh.WeldVertices();
    // An older file becomes the newest version in place, so the next start needs no builds.
    if (!SavePhysicsMeshFile(mesh) && !physicsMeshWriteReported)
    {
        physicsMeshWriteReported = true;
        std::printf("cannot write %s%s: upgraded physics meshes stay in memory only\n", PhysicsMeshFolder,
                    mesh.name.c_str());
    }
    return true;
}

// Writes the newest version, whatever version the mesh came from, so the tree and the vertices
// must be built before the call. The bytes are gathered in memory first and written in one go.
bool ResourceManager_::SavePhysicsMeshFile(PhysicsMesh& mesh)
{
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const void* data, size_t size)
    {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    };
    const int32_t version = PhysicsMeshNewest;
    const int32_t triangleCount = static_cast<int32_t>(mesh.triangles.size());
    const uint32_t nodeCount = static_cast<uint32_t>(mesh.nodes.size());
    const uint32_t leafCount = static_cast<uint32_t>(mesh.leaves.size());
    const uint32_t vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    append(&version, sizeof version);
    append(&triangleCount, sizeof triangleCount);
    append(mesh.triangles.data(), mesh.triangles.size() * sizeof(PhysicsMesh::Triangle));
    append(&mesh.boundsMin, sizeof mesh.boundsMin);
    append(&mesh.boundsMax, sizeof mesh.boundsMax);
    append(&nodeCount, sizeof nodeCount);
    append(&leafCount, sizeof leafCount);
    append(mesh.nodes.data(), mesh.nodes.size() * sizeof(PhysicsMesh::Node));
    append(mesh.leaves.data(), mesh.leaves.size() * sizeof(PhysicsMesh::Leaf));
    append(&vertexCount, sizeof vertexCount);
    append(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3));

    const std::string path = Platform::ResolvePath(std::string(PhysicsMeshFolder) + mesh.name);
    if (!Platform::WriteFileAtomically(path, bytes.data(), bytes.size()))
        return false;
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (error)
        std::printf("file time read failed\n");
    // The file is new, so the time taken at loading no longer fits it. If the new time cannot be
    // read, 0 is stored and the save still counts as done.
    mesh.lastWrite =
        error ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
    return true;
}

// Cheap to call after each resource, as it returns at once until the interval is over. The window
// is updated too, so it keeps responding during a long load.
void ResourceManager_::UpdateLoadingProgress()
{
    const uint32_t tick = TickCount();
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 it gives 32,
    // which is enough for a redraw.
    if (tick - lastProgressTick < ProgressInterval)
        return;
    lastProgressTick = tick;
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->DrawLoadingScreen();
    if (Window_* window = Window_::GetInstance())
        window->VUpdate(0.0f);
}

// Fallback records hold the default's effect pointer, so that effect is told once for each of
// them. Records whose effect failed to load have a null pointer and are skipped.
void ResourceManager_::OnLostDevice()
{
    for (auto& entry : effects)
        if (entry.second.effect)
            entry.second.effect->OnLostDevice();
}

void ResourceManager_::OnResetDevice()
{
    for (auto& entry : effects)
        if (entry.second.effect)
            entry.second.effect->OnResetDevice();
}

// Closes the handles of textures, meshes and effects and notes the path to reopen for each.
// Physics meshes keep theirs. A second call before ReacquireFileHandles does nothing.
void ResourceManager_::ReleaseFileHandles()
{
    if (handlesReleased)
        return;
    handlesReleased = true;
    auto release = [this](auto& map, auto handlePath)
    {
        for (auto& entry : map)
        {
            auto& record = entry.second;
            // Built-in records have no file, and fallback copies carry -1, so neither is noted for
            // reopening.
            if (!record.fromFile || record.openHandle < 0)
                continue;
            Platform::CloseFileHandle(record.openHandle);
            record.openHandle = -1;
            // Keeps the address of the record's handle, which stays valid as long as the record is
            // not erased from its map; FreeEverything therefore drops this list first.
            releasedHandles.push_back({&record.openHandle, handlePath(record)});
        }
    };
    release(textures, [](const TextureResource& record) { return record.path; });
    // Must name the same file as ReadResourceFile opened: the chunk mesh itself, or the raw source
    // of a converted mesh.
    release(meshes, [](const MeshResource& record)
            { return IsChunkMesh(record.name) ? record.path : RawSourcePath(record.path); });
    release(effects, [](const EffectResource& record) { return record.path; });
}

// Opens the noted files again and writes the new handles straight into their records. Records
// loaded in between got a handle of their own and are not in the list.
void ResourceManager_::ReacquireFileHandles()
{
    if (!handlesReleased)
        return;
    handlesReleased = false;
    for (const ReleasedHandle& released : releasedHandles)
        *released.handle = Platform::OpenFileHandle(released.path);
    releasedHandles.clear();
}

} // namespace Hx
