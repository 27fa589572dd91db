#pragma once
#include "graphics/resources/RawMeshCorner.h"
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Hx
{

// Turns a raw mesh file (versions 1000 and 1001: triangles of full corners) into a mesh file
// of version 6 in the layout "p3n4ccu2t3b3": normals are smoothed across corners that share
// a position and lie within the file's maximum angle, tangent frames turn with them, the
// connected pieces are numbered, equal corners become shared vertices and the indices are
// sorted by group.
class RawMeshConverter
{
public:
    // Groups are sub-meshes; their ends are kept in a table of this many entries.
    static constexpr int MaxGroups = 256;
    // 16-bit indices reach this many vertices.
    static constexpr size_t MaxVertices = 65536;

    // `name` names the raw file in messages. False, with `meshFile` empty, when the raw mesh
    // is refused.
    bool Convert(const char* name, const uint8_t* data, size_t size, std::vector<uint8_t>& meshFile);

private:
    struct Corner : RawMeshCorner
    {
        int set = -1;
        int piece = -1;
    };

    struct SmoothingSet
    {
        Vec3 position;
        // First the sum of the members' normals, then the smoothed unit normal.
        Vec3 normal;
        int piece = -1;
        std::vector<int> members;
    };

    bool ReadCorners(const char* name, const uint8_t* data, size_t size);
    void ComputeBounds();
    void BuildSmoothingSets();
    void SmoothNormals();
    void TurnCorners();
    void NumberPieces();
    void FloodPiece(int set, int piece);
    void MergeVertices();
    void BuildIndices();
    void Write(std::vector<uint8_t>& meshFile) const;

    float maxAngle = 0.0f;
    int groupCount = 0;
    std::vector<Corner> corners;
    std::vector<SmoothingSet> sets;
    std::vector<Corner> vertices;
    std::vector<uint32_t> remap;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> groupEnds;
    Vec3 minimum;
    Vec3 maximum;
    float radius = 0.0f;
};

} // namespace Hx
