// Every input goes through each reader of mesh data that files from outside reach: the mesh
// file of versions 5 and 6, the chunk container with its mesh chunks, the raw mesh
// conversion and the OBJ import's reader.
#include "graphics/GraphicsManager_.h"
#include "graphics/ObjMeshReader.h"
#include "graphics/resources/ChunkReader.h"
#include "graphics/resources/MeshFileData.h"
#include "graphics/resources/MeshFileReader.h"
#include "graphics/resources/RawMeshConverter.h"
#include "platform/gfx/VertexDeclaration.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers report every fault on standard output; the fuzzer only needs its own lines.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Vertex formats are parsed as the renderer parses them, without a device.
    static Vo::GraphicsManager_* const graphics = new Vo::GraphicsManager_;

    Hx::MeshFileReader mesh;
    if (mesh.ReadFile(data, size,
                      [](const std::string& code) {
                          return graphics->GetVertexFormat(code.c_str())->strides & 0xFF;
                      }) == Hx::MeshFileReader::Read)
    {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < mesh.vertexCount * mesh.vertexBytes; ++i)
            sum += mesh.vertexData[i];
        for (uint32_t i = 0; i < mesh.indexCount * 2; ++i)
            sum += mesh.indexData[i];
        if (sum == 0xFFFFFFFF)
            std::puts("");
    }

    if (size <= UINT32_MAX)
    {
        Hx::ChunkReader reader(data, static_cast<uint32_t>(size));
        Hx::MeshFileData chunkMesh;
        chunkMesh.Parse(reader);
        if (chunkMesh.FindFault().empty())
        {
            const std::vector<Gfx::VertexElement> elements = chunkMesh.BuildVertexElements();
            std::string error;
            Gfx::VertexDeclaration::Create(elements.data(), error);
        }
    }

    Hx::RawMeshConverter converter;
    std::vector<uint8_t> converted;
    if (converter.Convert("fuzz.mdl", data, size, converted))
    {
        // What the conversion writes, the mesh loader reads back whole.
        Hx::MeshFileReader back;
        if (back.ReadFile(converted.data(), converted.size(), [](const std::string&) { return 64u; }) !=
            Hx::MeshFileReader::Read)
            __builtin_trap();
    }

    Vo::ObjMeshReader obj;
    std::vector<Hx::RawMeshCorner> corners;
    std::string fault;
    obj.Read(reinterpret_cast<const char*>(data), size, corners, fault);
    return 0;
}
