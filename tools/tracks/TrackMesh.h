#pragma once
#include "hexmoor/math/Vec3.h"

#include <string>
#include <vector>

namespace Vo
{

// Triangles of one surface of a track, three corners each, written as the OBJ text that the
// mesh and physics mesh builders read.
class TrackMesh
{
public:
    struct Corner
    {
        Hx::Vec3 position;
        Hx::Vec3 normal;
        float u = 0.0f;
        float v = 0.0f;
    };

    // The quad a-b-c-d, its corners in order around it, facing the side from which they run
    // counter-clockwise.
    void AddQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);

    const std::vector<Corner>& GetCorners() const { return corners; }
    bool IsEmpty() const { return corners.empty(); }

    // False, with the reason, when the file cannot be written.
    bool WriteObj(const std::string& path, const std::string& title, std::string& error) const;

private:
    std::vector<Corner> corners;
};

} // namespace Vo
