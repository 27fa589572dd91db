/*
 * Turns a text mesh file into the binary mesh format and computes tangent frames for triangles.
 * ConvertObjToMdl reads the whole source, has ObjMeshReader expand it into corners, and writes a
 * short header and those corners to the mesh folder; each failure prints a message and returns
 * false. ComputeTriangleTangents works on its three corners alone.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/ObjMeshReader.h"
#include "graphics/resources/RawMeshCorner.h"
#include "graphics/resources/ResourceManager_.h"
#include "platform/PathResolver.h"
#include "platform/WriteFileAtomically.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Vo
{

bool GraphicsManager_::ConvertObjToMdl(const char* objPath, const char* outputName)
{
    std::ifstream in(Platform::ResolvePath(objPath), std::ios::binary);
    if (!in)
    {
        std::printf("failed to open: %s\n", objPath);
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Hx::RawMeshCorner> corners;
    std::string fault;
    ObjMeshReader reader;
    if (!reader.Read(text.data(), text.size(), corners, fault))
    {
        std::printf("%s: %s\n", objPath, fault.c_str());
        return false;
    }
    if (corners.empty())
    {
        std::printf("%s holds no triangle with positions, texture coordinates and normals\n", objPath);
        return false;
    }

    // The name a dropped file brings may carry folders: only its last part names the mesh,
    // so the file lands in the meshes folder and nowhere else.
    std::string name = outputName ? outputName : "";
    // Folders go first, so that a dot in one is not taken for the extension. C:\my.dir\rock.v2.obj
    // becomes rock.v2.obj and then, cut at its last dot, rock.v2.
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const std::string path = std::string(Hx::ResourceManager_::MeshFolder) + name + ".mdl";
    // A null name, one ending in a slash, or a bare .obj comes out empty here and would give a
    // file called just .mdl.
    if (name.empty())
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }

    const uint32_t triangles = static_cast<uint32_t>(corners.size() / 3);
    // Twelve header bytes, with version at 0, maxAngle at 4 and the triangle count at 8, then
    // FileSize bytes per corner. 36 corners give a count of 12.
    std::vector<uint8_t> raw(12 + corners.size() * Hx::RawMeshCorner::FileSize);
    const int32_t version = 1001;
    const float maxAngle = 5.0f;
    std::memcpy(raw.data(), &version, 4);
    std::memcpy(raw.data() + 4, &maxAngle, 4);
    std::memcpy(raw.data() + 8, &triangles, 4);
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].Write(raw.data() + 12 + i * Hx::RawMeshCorner::FileSize);
    if (!Platform::WriteFileAtomically(path, raw.data(), raw.size()))
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }
    std::printf("saved: %s\n", path.c_str());
    return true;
}

// Solves e1 = ds1 * T + dt1 * B and e2 = ds2 * T + dt2 * B for T and B. Edges (2, 0, 0) and (0, 2,
// 0) with texture steps (1, 0) and (0, 1) give r = 1 and, normalised, (1, 0, 0) and (0, 1, 0).
void GraphicsManager_::ComputeTriangleTangents(Hx::RawMeshCorner& a, Hx::RawMeshCorner& b,
                                               Hx::RawMeshCorner& c)
{
    const Hx::Vec3 e1 = b.position - a.position;
    const Hx::Vec3 e2 = c.position - a.position;
    const float ds1 = b.u - a.u;
    const float dt1 = b.v - a.v;
    const float ds2 = c.u - a.u;
    const float dt2 = c.v - a.v;
    float r = ds1 * dt2 - ds2 * dt1;
    // Keeps the divisions finite when the texture coordinates span no area. The size of the
    // substitute drops out when the vectors are normalised.
    if (r == 0.0f)
        r = 1e-4f;
    Hx::Vec3 tangent = (e1 * dt2 - e2 * dt1) / r;
    Hx::Vec3 binormal = (e2 * ds1 - e1 * ds2) / r;
    // A triangle without area or texture extent has no frame to normalise.
    if (tangent.Length() > 0.0f)
        tangent.NormalizeThis();
    if (binormal.Length() > 0.0f)
        binormal.NormalizeThis();
    a.tangent = b.tangent = c.tangent = tangent;
    a.binormal = b.binormal = c.binormal = binormal;
}

} // namespace Vo
