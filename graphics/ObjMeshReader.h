#pragma once
#include "graphics/resources/RawMeshCorner.h"
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vo
{

// Reads the triangles of a Wavefront OBJ text whose faces give position, texture coordinate
// and normal for each of three corners ("f 1/1/1 2/2/2 3/3/3"). Other faces (quads, faces
// without texture coordinates or normals) and every other kind of line are passed over.
class ObjMeshReader
{
public:
    // Appends three raw-mesh corners per triangle: colour white, v taken with its sign
    // flipped, the triangle's tangent frame, group 0. Indices count from 1; negative ones
    // count back from the last entry read so far. False, with the reason, when a face
    // refers to an entry that does not exist.
    bool Read(const char* text, size_t size, std::vector<Hx::RawMeshCorner>& corners, std::string& fault);

private:
    bool ReadFace(const std::string& line, std::vector<Hx::RawMeshCorner>& corners, std::string& fault);

    std::vector<Hx::Vec3> positions;
    std::vector<Hx::Vec3> normals;
    std::vector<Hx::Vec3> textureCoordinates;
};

} // namespace Vo
