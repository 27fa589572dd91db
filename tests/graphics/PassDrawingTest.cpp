#include "graphics/resources/EffectResource.h"
#include "platform/gfx/Effect.h"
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
    MakeSun();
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
        // With the sun's one draw.
        EXPECT_EQ(graphics->drawCalls, count == 2 ? 5u : 3u);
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
        MakeSun();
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
    MakeSun();
    std::vector<Hx::GameObject*> objects = Row(3, "cube_dynamic.msh");
    for (Hx::GameObject* object : objects)
    {
        MeshOf(object)->SetColor1(Hx::Vec4(1, 0, 0, 1));
        object->Initialize(0);
    }
    Frame();
    // Three cubes and the sun.
    EXPECT_EQ(graphics->drawCalls, 4u);
    for (Hx::GameObject* object : objects)
    {
        unsigned x = 0;
        unsigned y = 0;
        ASSERT_TRUE(Project(object->GetTransform().GetPos(), x, y));
        EXPECT_EQ(Dominant(Pixel(x, y)), (Rgba{1, 0, 0}));
    }
}

// A light's draw receives its axes and position, and its shading block with its height last.
TEST_F(PassDrawingTest, ALightReceivesItsPositionAndShadingByName)
{
    Light* light = MakeLight(Light::Point, Hx::Vec3(7, 2, 3));
    light->SetColor(0.5f, 0.25f, 1.0f, 4.0f);
    light->SetAttenuation(1.0f, 6.0f);
    Frame();
    EXPECT_EQ(graphics->drawCalls, 1u);
    Gfx::Effect& fx = *resources->GetEffect("light_point.fx")->effect;
    float position[8] = {};
    ASSERT_TRUE(fx.GetFloatArray(fx.GetParameterByName("PosData"), position, 8));
    EXPECT_EQ(std::vector<float>(position, position + 8), (std::vector<float>{1, 0, 0, 7, 0, 1, 0, 2}));
    float shading[12] = {};
    ASSERT_TRUE(fx.GetFloatArray(fx.GetParameterByName("LightData"), shading, 12));
    EXPECT_EQ(std::vector<float>(shading, shading + 12),
              (std::vector<float>{0.5f, 0.25f, 1, 4, 0, 0, 1, 6, 1, 1, 0, 3}));
}

// Lights of one kind share a group: drawn one by one up to two, instanced from three; those
// out of view or switched off are passed over.
TEST_F(PassDrawingTest, LightsAreDrawnWhileInViewAndVisible)
{
    std::vector<Light*> lights;
    for (float x : {-4.0f, 0.0f, 4.0f})
        lights.push_back(MakeLight(Light::Point, Hx::Vec3(x, 0, 0)));
    Frame();
    EXPECT_EQ(graphics->drawCalls, 1u);
    lights[0]->visible = false;
    Frame();
    EXPECT_EQ(graphics->drawCalls, 2u);
    lights[1]->inView = false;
    Frame();
    EXPECT_EQ(graphics->drawCalls, 1u);
    lights[2]->visible = false;
    Frame();
    EXPECT_EQ(graphics->drawCalls, 0u);
}

} // namespace
