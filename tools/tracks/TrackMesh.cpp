/*
 * Gathers quads as loose triangles and writes them out as OBJ text. Each corner fills one place in
 * the position, texture and normal lists, so a single index names it in all three.
 */
#include "tools/tracks/TrackMesh.h"

#include <cstdio>
#include <memory>

namespace Vo
{

void TrackMesh::AddQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
{
    // Cut along b-d into a-b-d and b-c-d; both triangles keep the quad's winding, so they face the
    // same way.
    corners.insert(corners.end(), {a, b, d, b, c, d});
}

bool TrackMesh::WriteObj(const std::string& path, const std::string& title, std::string& error) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    FILE* out = file.get();
    std::fprintf(out, "# %s, made by build_tracks\n", title.c_str());
    for (const Corner& c : corners)
        std::fprintf(out, "v %.5f %.5f %.5f\n", c.position.x, c.position.y, c.position.z);
    for (const Corner& c : corners)
        std::fprintf(out, "vt %.5f %.5f\n", c.u, c.v);
    for (const Corner& c : corners)
        std::fprintf(out, "vn %.5f %.5f %.5f\n", c.normal.x, c.normal.y, c.normal.z);
    // OBJ indices start at 1: six corners give faces at i = 1 and i = 4.
    for (size_t i = 1; i + 2 <= corners.size(); i += 3)
        std::fprintf(out, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", i, i, i, i + 1, i + 1, i + 1, i + 2,
                     i + 2, i + 2);
    if (std::ferror(out))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Vo
