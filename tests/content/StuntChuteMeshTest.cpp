#include "graphics/resources/RawMeshCorner.h"
#include "tests/hexmoor/ReadFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A place on a wall's inner face of the stunt park's chute and the normal it is drawn with, for
// the left wall (the right wall's mirrors it in x). The face stands at |x| = 1.035 + 1.2 (1 +
// cos(pi y / 20)) over the flare (y 0 to 20) and 3.435 + (1 - cos(pi y / 12)) over the lip before
// the mouth (y -12 to 0); its normal into the lane is (1, d|x|/dy) made unit: both walls' flares
// face back toward the mouth, where the car comes from.
struct InnerFace
{
    float y;
    float x;
    float nx;
    float ny;
};

const InnerFace Faces[] = {
    {-6.0f, 4.435f, 0.9676f, -0.2526f},  // the lip, at its steepest (slope -pi / 12)
    {5.0f, 3.0835f, 0.9912f, -0.1321f},  // slope -0.1885 sin(pi / 4)
    {10.0f, 2.235f, 0.9827f, -0.1852f},  // the flare at its steepest (slope -0.1885)
    {15.0f, 1.3865f, 0.9912f, -0.1321f}, // as steep as at y 5
    {20.0f, 1.035f, 1.0f, 0.0f},         // where the lane runs on straight
};

// The drawn chute as the build made it (meshes/stunt_chute.mdl, the corners of its triangles):
// every corner on a wall's inner face at those places has the face's normal into the lane, on
// the left wall and, mirrored, on the right.
TEST(StuntChuteMesh, TheWallsInnerFacesAreShadedWithTheirNormalsIntoTheLane)
{
    const std::string raw = ReadFile(TARVIC_SOURCE_DIR "/content/meshes/stunt_chute.mdl");
    ASSERT_GE(raw.size(), 12u);
    uint32_t triangles = 0;
    std::memcpy(&triangles, raw.data() + 8, 4);
    ASSERT_EQ(raw.size(), 12u + triangles * 3u * Hx::RawMeshCorner::FileSize);
    for (const InnerFace& face : Faces)
        for (const float side : {-1.0f, 1.0f})
        {
            int found = 0;
            for (size_t i = 0; i < triangles * 3u; ++i)
            {
                Hx::RawMeshCorner corner;
                corner.Read(reinterpret_cast<const uint8_t*>(raw.data()) + 12 +
                            i * Hx::RawMeshCorner::FileSize);
                const Hx::Vec3& p = corner.position;
                // The inner face's corners, not the top's that share their places.
                if (std::fabs(p.y - face.y) > 1e-3f || std::fabs(p.x - side * face.x) > 2e-3f ||
                    std::fabs(corner.normal.z) > 0.5f)
                    continue;
                ++found;
                EXPECT_NEAR(corner.normal.x, -side * face.nx, 3e-3f) << "y " << face.y << " side " << side;
                EXPECT_NEAR(corner.normal.y, face.ny, 3e-3f) << "y " << face.y << " side " << side;
            }
            EXPECT_GE(found, 2) << "y " << face.y << " side " << side;
        }
}

} // namespace
