#include "graphics/VertexFormat.h"
#include "graphics/animation/Jov_Cloth.h"
#include "graphics/resources/MeshResource.h"
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0xFF000000;

struct SheetVertex
{
    Hx::Vec3 position;
    uint32_t color = White;
};

// A cloth on an object at the origin whose dynamic mesh holds the given vertices and triangles.
class ClothTest : public testing::Test
{
protected:
    Jov_Cloth* Make(const std::vector<SheetVertex>& vertices, const std::vector<uint16_t>& triangleList,
                    const char* formatCode = "p3n4ccu2t3b3")
    {
        format.code = formatCode;
        format.strides = 64;
        bytes.assign(vertices.size() * 64, 0);
        for (size_t j = 0; j < vertices.size(); ++j)
        {
            std::memcpy(&bytes[j * 64], &vertices[j].position.x, 12);
            const float normal[4] = {0, -1, 0, 1};
            std::memcpy(&bytes[j * 64 + 12], normal, 16);
            std::memcpy(&bytes[j * 64 + 28], &vertices[j].color, 4);
        }
        indices = triangleList;
        mesh.format = &format;
        mesh.dynamic = true;
        mesh.vertexMemory = bytes.data();
        mesh.indexMemory = indices.data();
        mesh.vertexCount = static_cast<uint32_t>(vertices.size());
        mesh.indexCount = static_cast<uint32_t>(indices.size());
        object = world.Object(Hx::Vec3());
        object->AddComponent<RenderMesh>()->mesh = &mesh;
        Jov_Cloth* cloth = object->AddComponent<Jov_Cloth>();
        cloth->SetOwner(object);
        cloth->constraintIterations = 10;
        cloth->shearStrength = 0.5f;
        object->GetTransform().ComputeWorldMatrix();
        testing::internal::CaptureStdout();
        cloth->VInitialize(0);
        printed = testing::internal::GetCapturedStdout();
        return cloth;
    }

    Hx::Vec3 VertexPosition(size_t j) const
    {
        Hx::Vec3 p;
        std::memcpy(&p.x, &bytes[j * 64], 12);
        return p;
    }

    Hx::Vec3 VertexNormal(size_t j) const
    {
        Hx::Vec3 n;
        std::memcpy(&n.x, &bytes[j * 64 + 12], 12);
        return n;
    }

    bool AllFinite() const
    {
        for (size_t j = 0; j < mesh.vertexCount; ++j)
        {
            const Hx::Vec3 p = VertexPosition(j);
            const Hx::Vec3 n = VertexNormal(j);
            for (float f : {p.x, p.y, p.z, n.x, n.y, n.z})
                if (!std::isfinite(f))
                    return false;
        }
        return true;
    }

    static void Run(Jov_Cloth* cloth, int steps)
    {
        for (int i = 0; i < steps; ++i)
            cloth->VUpdate(0.1f);
    }

    AnimationWorld world;
    Vo::VertexFormat format;
    Hx::MeshResource mesh;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> indices;
    Hx::GameObject* object = nullptr;
    std::string printed;
};

// A unit square in the XZ plane, top edge at z = 0: vertices 0 and 1 on top, 2 and 3 below.
std::vector<SheetVertex> Square(uint32_t topColor)
{
    return {{Hx::Vec3(0, 0, 0), topColor},
            {Hx::Vec3(1, 0, 0), topColor},
            {Hx::Vec3(0, 0, -1)},
            {Hx::Vec3(1, 0, -1)}};
}
const std::vector<uint16_t> SquareTriangles = {0, 2, 1, 1, 2, 3};

TEST_F(ClothTest, ASharedEdgeMakesOneEdgeAndOneBendConstraintAndASeamSharesAParticle)
{
    std::vector<SheetVertex> vertices = Square(White);
    // A texture seam: vertex 4 lies on vertex 1 and stands in for it in the second triangle.
    vertices.push_back({Hx::Vec3(1, 0, 0.0004f)});
    Jov_Cloth* cloth = Make(vertices, {0, 2, 1, 4, 2, 3});
    ASSERT_EQ(cloth->GetParticles().size(), 4u);
    EXPECT_EQ(cloth->GetVertexMap()[4], 1);
    const std::vector<ClothConstraint>& constraints = cloth->GetConstraints();
    ASSERT_EQ(constraints.size(), 6u);
    int bends = 0;
    for (const ClothConstraint& c : constraints)
        if (c.flags == ClothConstraint::Bend)
        {
            ++bends;
            // Across the shared edge 1-2: between the far corners 0 and 3, sqrt(2) apart.
            EXPECT_EQ(std::min(c.a, c.b), 0u);
            EXPECT_EQ(std::max(c.a, c.b), 3u);
            EXPECT_NEAR(c.restLength, std::sqrt(2.0f), 1e-6f);
        }
        else
        {
            // The higher index first.
            EXPECT_GT(c.a, c.b);
        }
    EXPECT_EQ(bends, 1);
    // Edge constraints first.
    EXPECT_EQ(constraints.back().flags, ClothConstraint::Bend);
}

TEST_F(ClothTest, ABlackTopHoldsTheSheetAndWithoutAnchorsIsDraggedDown)
{
    Jov_Cloth* cloth = Make(Square(Black), SquareTriangles);
    cloth->gravity = -10.0f;
    Run(cloth, 200);
    for (size_t top : {0u, 1u})
    {
        EXPECT_EQ(VertexPosition(top).x, static_cast<float>(top));
        EXPECT_EQ(VertexPosition(top).z, 0.0f);
    }
    // The bottom has fallen as far as its edges let it: it hangs below the top.
    EXPECT_NEAR(VertexPosition(2).z, -1.0f, 0.05f);
    EXPECT_NEAR(VertexPosition(3).z, -1.0f, 0.05f);
    EXPECT_TRUE(AllFinite());

    cloth->anchorsOn = false;
    Run(cloth, 50);
    EXPECT_LT(VertexPosition(0).z, -0.01f);
    EXPECT_TRUE(AllFinite());
}

TEST_F(ClothTest, WithoutRelaxationTheSheetFallsOntoTheFloorAtMinusTwelve)
{
    Jov_Cloth* cloth = Make(Square(White), SquareTriangles);
    cloth->gravity = -10.0f;
    cloth->constraintIterations = 0;
    Run(cloth, 300);
    for (size_t j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(VertexPosition(j).z, -12.0f) << j;
}

TEST_F(ClothTest, AStillSheetStaysAndWindInItsPlaneAddsNothing)
{
    Jov_Cloth* cloth = Make(Square(White), SquareTriangles);
    // Wind along +X blows in the plane of a sheet whose normal is along Y.
    cloth->windForce = 5.0f;
    cloth->windAngle = 0.0f;
    Run(cloth, 100);
    for (size_t j = 0; j < 4; ++j)
    {
        const Hx::Vec3 p = VertexPosition(j);
        EXPECT_EQ(p.x, Square(White)[j].position.x);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, Square(White)[j].position.z);
        EXPECT_NEAR(std::fabs(VertexNormal(j).y), 1.0f, 1e-6f);
    }

    // Wind across the sheet blows it along Y; "ResetPoints" then brings it back exactly.
    cloth->windAngle = 1.5707964f;
    Run(cloth, 20);
    EXPECT_GT(std::fabs(VertexPosition(3).y), 0.01f);
    cloth->windForce = 0.0f;
    cloth->ResetPoints();
    Run(cloth, 1);
    for (size_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ(VertexPosition(j).y, 0.0f);
        EXPECT_EQ(VertexPosition(j).z, Square(White)[j].position.z);
    }
}

// Data faults: a triangle whose corners all merge into one particle (zero-length edges, no
// area), and a sheet folded onto itself so its corners' normals cancel, never make a NaN.
TEST_F(ClothTest, DegenerateTrianglesAndCancellingNormalsStayFinite)
{
    std::vector<SheetVertex> vertices = Square(Black);
    vertices.push_back({Hx::Vec3(0.5f, 0, -0.5f)});
    vertices.push_back({Hx::Vec3(0.5f, 0, -0.5f)});
    vertices.push_back({Hx::Vec3(0.5f, 0, -0.5f)});
    // The same square again, wound the other way: every normal sums to zero.
    Jov_Cloth* cloth = Make(vertices, {0, 2, 1, 1, 2, 3, 4, 5, 6, 0, 1, 2, 1, 3, 2});
    ASSERT_EQ(cloth->GetParticles().size(), 5u);
    cloth->gravity = -10.0f;
    cloth->windForce = 3.0f;
    cloth->windAngle = 1.0f;
    cloth->airResistance = 0.1f;
    Run(cloth, 300);
    EXPECT_TRUE(AllFinite());
    for (const ClothParticle& particle : cloth->GetParticles())
        EXPECT_TRUE(std::isfinite(particle.position.x + particle.position.y + particle.position.z));
}

TEST_F(ClothTest, AMeshOfAnotherFormatBuildsNothingAndIsLeftAlone)
{
    Jov_Cloth* cloth = Make(Square(White), SquareTriangles, "p3u2");
    EXPECT_TRUE(cloth->GetParticles().empty());
    cloth->gravity = -10.0f;
    const std::vector<uint8_t> before = bytes;
    Run(cloth, 10);
    EXPECT_EQ(bytes, before);
}

} // namespace
