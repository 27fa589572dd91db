#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Hx
{

// Which folder a resource is read from, and which file its kept handle holds.
enum ResourceFileKind : int32_t
{
    ResourceFile_Texture = 0,
    ResourceFile_Mesh = 1,
    ResourceFile_Effect = 2,
    ResourceFile_PhysicsMesh = 3,
    ResourceFile_ChunkMesh = 4,
};

// One resource file read whole: a temporary of each load.
struct ResourceFile
{
    std::string name;
    std::string path;
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    ResourceFileKind kind = ResourceFile_Texture;
    // Nanoseconds of the file's last modification.
    int64_t lastWrite = 0;
    // The handle kept on the file (Platform::OpenFileHandle), -1 when none.
    int openHandle = -1;
};

} // namespace Hx
