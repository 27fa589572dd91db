#include "tests/graphics/SceneFixture.h"

#include <filesystem>

namespace
{

class PassDrawingTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        tree.Write("materials/flat.txt", "PASS Shaded shaded_color.fx\n");
        tree.Write("materials/ids.txt", "PASS GBufferBoth gbuffer.fx\n");
    }

    // `count` painted cubes in a row along x, 3 apart, centred on x = 0.
    std::vector<Hx::GameObject*> Row(int count, const char* mesh = "cube.msh", const char* material = "flat")
    {
        std::vector<Hx::GameObject*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(MakeMesh(
                mesh, {material}, Hx::Vec3(3.0f * static_cast<float>(i) - 1.5f * (count - 1), 0, 0), false));
        return objects;
    }

    static Rgba Dominant(const Rgba& pixel)
    {
        Rgba strongest(3, 0);
        const size_t top =
            static_cast<size_t>(std::max_element(pixel.begin(), pixel.begin() + 3) - pixel.begin());
        strongest[top] = 1;
        return strongest;
    }
};

TEST_F(PassDrawingTest, GroupsOfMoreThanTwoAreInstancedInChunksOf256)
{
    const struct
    {
        int objects;
        unsigned calls;
    } cases[] = {{1, 1}, {2, 2}, {3, 1}, {256, 1}, {300, 2}, {600, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.objects);
        for (Hx::GameObject* object : Row(c.objects))
            object->Initialize(0);
        Frame();
        EXPECT_EQ(graphics->drawCalls, c.calls);
        factory.DestroyAllGameObjects();
    }
}

// Colours and object ids travel in the instance records, singly and instanced alike.
TEST_F(PassDrawingTest, EveryObjectGetsItsOwnValues)
{
    MakeCamera(Hx::Vec3(0, -12, 0), Hx::Vec3(0, 0, 0));
    const Hx::Vec4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int count : {2, 3})
    {
        SCOPED_TRACE(count);
        std::vector<Hx::GameObject*> objects = Row(count);
        std::vector<Hx::GameObject*> ids = Row(count, "cube.msh", "ids");
        for (int i = 0; i < count; ++i)
        {
            MeshOf(objects[static_cast<size_t>(i)])->SetColor1(colours[i]);
            objects[static_cast<size_t>(i)]->Initialize(0);
            ids[static_cast<size_t>(i)]->Initialize(0);
        }
        Frame();
        EXPECT_EQ(graphics->drawCalls, count == 2 ? 4u : 2u);
        for (int i = 0; i < count; ++i)
        {
            unsigned x = 0;
            unsigned y = 0;
            ASSERT_TRUE(Project(objects[static_cast<size_t>(i)]->GetTransform().GetPos(), x, y));
            const Rgba expected = {colours[i].x > 0 ? uint8_t(1) : uint8_t(0),
                                   colours[i].y > 0 ? uint8_t(1) : uint8_t(0),
                                   colours[i].z > 0 ? uint8_t(1) : uint8_t(0)};
            EXPECT_EQ(Dominant(Pixel(x, y)), expected) << i;
            // The G-buffer is 0.64 of the screen; its blue channel holds the id over 255.
            const Rgba id = Pixel(static_cast<unsigned>(x * 0.64f), static_cast<unsigned>(y * 0.64f),
                                  graphics->target2.texture);
            EXPECT_EQ(id[2], MeshOf(ids[static_cast<size_t>(i)])->objectId) << i;
        }
        factory.DestroyAllGameObjects();
        MakeCamera(Hx::Vec3(0, -12, 0), Hx::Vec3(0, 0, 0));
    }
}

// Items whose object is gone, or hidden, are passed over; the others still draw.
TEST_F(PassDrawingTest, DeadAndHiddenItemsAreNotDrawn)
{
    std::vector<Hx::GameObject*> objects = Row(4);
    for (Hx::GameObject* object : objects)
        object->Initialize(0);
    RenderMesh orphan;
    orphan.mesh = resources->GetMesh("cube.msh");
    orphan.materialNames = {"flat"};
    orphan.VInitialize(0);
    graphics->GetMaterialLibrary().AddRenderMesh(orphan);
    ASSERT_EQ(orphan.queueEntries.size(), 1u);
    MeshOf(objects[0])->visible = false;
    MeshOf(objects[1])->inView = false;
    Frame();
    // Two left: drawn one by one.
    EXPECT_EQ(graphics->drawCalls, 2u);
    MeshOf(objects[0])->visible = true;
    Frame();
    EXPECT_EQ(graphics->drawCalls, 1u);
    graphics->GetMaterialLibrary().RemoveRenderMesh(orphan);
}

// A mesh held in memory cannot be instanced: a group of it is drawn one by one.
TEST_F(PassDrawingTest, DynamicMeshesAreDrawnSingly)
{
    std::filesystem::create_symlink(std::filesystem::canonical("meshes/cube.msh"), "meshes/cube_dynamic.msh");
    ASSERT_TRUE(resources->GetMesh("cube_dynamic.msh")->dynamic);
    MakeCamera(Hx::Vec3(0, -12, 0), Hx::Vec3(0, 0, 0));
    std::vector<Hx::GameObject*> objects = Row(3, "cube_dynamic.msh");
    for (Hx::GameObject* object : objects)
    {
        MeshOf(object)->SetColor1(Hx::Vec4(1, 0, 0, 1));
        object->Initialize(0);
    }
    Frame();
    EXPECT_EQ(graphics->drawCalls, 3u);
    for (Hx::GameObject* object : objects)
    {
        unsigned x = 0;
        unsigned y = 0;
        ASSERT_TRUE(Project(object->GetTransform().GetPos(), x, y));
        EXPECT_EQ(Dominant(Pixel(x, y)), (Rgba{1, 0, 0}));
    }
}

} // namespace
