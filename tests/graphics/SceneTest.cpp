/*
 * Runs a sample level through the real start-up path and checks the picture that the renderer
 * makes of it. The fixture registers the component types, configures the systems, starts the
 * renderer, loads the blueprints and then steps the game state manager until the level runs. Tests
 * find objects through the level, draw with Frame, and use At to project a point of an object and
 * read its pixel from the back buffer. At sees the last frame drawn, so a change of view mode
 * needs another Frame before it shows.
 */
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/components/Material.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/StaticMesh.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Rgba = std::vector<uint8_t>;

// A level of the tests: it loads the sample level file and names its sky box, as the game's
// levels will.
class SceneLevel : public Hx::Level
{
public:
    // Uses the layer manager's instance, so the fixture's `layers` must be initialised before the
    // level is entered.
    void VLoad() override
    {
        file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile("Levels/blocks.xml");
        for (const Hx::GameObject* object : Objects("SkyBox"))
            const_cast<Hx::GameObject*>(object)->NameObject("skybox");
    }
    void VUnload() override
    {
        // Nothing was loaded, or it has been unloaded already. Clearing `file` at the end makes a
        // repeated call harmless and lets Objects return an empty list.
        if (!file)
            return;
        // The objects are destroyed while the file can still reach them through its layers.
        file->DestroyAllGameObjects();
        Hx::LevelLayerManager::GetInstance()->UnloadLayerFile(file);
        file = nullptr;
    }
    void VOnUpdate(float) override {}

    // The live objects of the file made from the blueprint.
    std::vector<Hx::GameObject*> Objects(const std::string& blueprint) const
    {
        // Walks all layers on each call and skips handles whose object is gone. The pointers are
        // good until the objects are destroyed, so don't keep them across an unload.
        std::vector<Hx::GameObject*> found;
        for (const Hx::LevelLayer* layer : file ? file->GetLayers() : std::vector<Hx::LevelLayer*>())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    if (object->GetBlueprintName() == blueprint)
                        found.push_back(object);
        return found;
    }

    Hx::LevelLayerFile* file = nullptr;
};

// The systems a level needs, on the game's data tree and with its start-up configuration,
// and the renderer; the sample level is entered through the game state manager.
class SceneTest : public ::testing::Test
{
protected:
    // The order matters: a component type has to be registered before objects are built from
    // blueprints that name it, and the blueprints must be loaded before the level file that uses
    // them.
    void SetUp() override
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                  new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        factory.RegisterComponent("StaticMesh", Hx::CID_StaticMesh, new Hx::ComponentCreator<StaticMesh>);
        factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        factory.RegisterComponent("Material", Hx::CID_Material, new Hx::ComponentCreator<Material>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.VInitialize();
        Hx::ConfigFile config("core_config");
        // One config object serves all three systems, so each section has to be selected right
        // before its system reads.
        for (Hx::ISystem* system : std::initializer_list<Hx::ISystem*>{&layers, &factory, &states})
        {
            config.SetSection(system->VName());
            system->VReadConfig(config);
        }
        layers.VInitialize();
        states.VInitialize();
        // Graphics start-up works on the resource manager, so that one is made first.
        resources = std::make_unique<Hx::ResourceManager_>();
        graphics = std::make_unique<Vo::GraphicsManager_>();
        testing::internal::CaptureStdout();
        graphics->VInitialize();
        const std::string startup = testing::internal::GetCapturedStdout();
        // Start-up text is captured to explain a failure here. A failed assertion ends SetUp and
        // skips the test body, but TearDown still runs.
        ASSERT_NE(graphics->GetDevice(), nullptr) << startup;
        factory.LoadBlueprintManifest("Objects/objects.manifest");
        factory.RebuildFastBlueprintLookupMap();

        level = new SceneLevel;
        states.RegisterLevel(level, "SceneLevel");
        states.ChangeLevelTo("SceneLevel");
        testing::internal::CaptureStdout();
        // The change of level is carried out by the updates that follow the request. The limit of
        // ten keeps a level that never reaches the running state from hanging the test, and its
        // output is then shown by the assertion.
        for (int frame = 0; frame < 10 && states.GetState() != Hx::GameStateManager_::StateRunning; ++frame)
            states.VUpdate(0.016f);
        loading = testing::internal::GetCapturedStdout();
        ASSERT_EQ(states.GetState(), Hx::GameStateManager_::StateRunning) << loading;
    }

    // Objects go first, while the graphics system that draws them still exists. The game states
    // shut down before the layers, because the level's VUnload calls the layer manager, and
    // graphics go before the resources they use.
    void TearDown() override
    {
        factory.DestroyAllGameObjects();
        states.VShutdown();
        layers.VShutdown();
        graphics.reset();
        resources.reset();
        factory.VShutdown();
    }

    void Frame()
    {
        // Transforms are updated before drawing, so that the frame shows the positions of this
        // step.
        transformer.VUpdate(0.016f);
        testing::internal::CaptureStdout();
        graphics->VUpdate(0.016f);
        // Output is appended, so a test can draw several frames and search their messages
        // together.
        printed += testing::internal::GetCapturedStdout();
    }

    // Writes the back buffer where the build keeps the test pictures, and says where.
    void Keep(const std::string& name)
    {
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name;
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
    }

    // The pixel where a point of the object lands under the level's camera.
    Rgba At(Hx::GameObject* object, const Hx::Vec3& offset)
    {
        // Takes the level's own camera by blueprint; at(0) throws if the level has none.
        const Camera* camera =
            static_cast<Camera*>(level->Objects("SceneCamera").at(0)->GetComponent(Camera::ComponentId));
        const Hx::Vec4 clip =
            camera->projection * (camera->view * Hx::Vec4(object->GetTransform().GetPos() + offset, 1.0f));
        // Maps -1..1 to pixels, with y turned over because row 0 is the top. On an 800 by 600
        // buffer the projected point (0.5, 0.5) lands at x = (0.25 + 0.5) * 800 = 600 and y = (0.5
        // - 0.25) * 600 = 150.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * graphics->backBufferSize[0];
        const float y = (0.5f - clip.y / clip.w * 0.5f) * graphics->backBufferSize[1];
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h);
        // A point behind the camera or outside the buffer gives an empty result, so callers check
        // for four values before they index it. The test comes before the casts below, which need
        // coordinates within range.
        if (clip.w <= 0.0f || x < 0.0f || y < 0.0f || x >= w || y >= h)
            return {};
        // Rows follow each other without gaps at four bytes a pixel: x = 3, y = 2 in a buffer 800
        // wide starts at (2 * 800 + 3) * 4 = 6412.
        const size_t at = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    // The object of the blueprint in the first row (y = 0) at that x.
    Hx::GameObject* FrontRow(const char* blueprint, float x, float z = -100.0f)
    {
        // A z of -100 means any height. Positions are compared exactly, so pass the values as the
        // level has them; the first match wins, and null means that there is none.
        for (Hx::GameObject* object : level->Objects(blueprint))
        {
            const Hx::Vec3 p = object->GetTransform().GetPos();
            if (p.x == x && p.y == 0.0f && (z == -100.0f || p.z == z))
                return object;
        }
        return nullptr;
    }

    Debug::GlobalLogger logger;
    Hx::LevelLayerManager layers;
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    std::unique_ptr<Hx::ResourceManager_> resources;
    std::unique_ptr<Vo::GraphicsManager_> graphics;
    SceneLevel* level = nullptr;
    std::string loading;
    std::string printed;
};

TEST_F(SceneTest, EverySceneryBlueprintBuildsQuietly)
{
    const std::vector<std::string> names = factory.GetBlueprintNames("Objects/scenery.xml");
    // Fixes the number of blueprints, so an empty or shortened file can't pass for a quiet one.
    EXPECT_EQ(names.size(), 9u);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (const std::string& name : names)
    {
        Hx::GameObject* object = factory.CreateObject(name.c_str());
        ASSERT_NE(object, nullptr) << name;
        // Building alone isn't enough: initialising must stay silent on both output streams too.
        object->Initialize(0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SceneTest, TheSampleLevelIsDrawnWithItsMaterials)
{
    EXPECT_EQ(level->Objects("WoodCrate").size(), 135u);
    EXPECT_EQ(level->Objects("PaintedRamp").size(), 100u);
    EXPECT_EQ(level->Objects("GlowStrip").size(), 50u);
    EXPECT_EQ(graphics->cameraList.Count(), 1);
    Frame();
    Frame();
    // `printed` holds the text of both frames, so a complaint from either is found.
    EXPECT_EQ(printed.find("wasn't Registered"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("failed"), std::string::npos) << printed;
    Keep("scene.png");

    // The front crates in their browns.
    Hx::GameObject* crate = FrontRow("WoodCrate", -5, 0);
    ASSERT_NE(crate, nullptr);
    // One unit towards smaller y from the centre is the side facing the viewer, since the rows
    // further away have larger y.
    const Rgba front = At(crate, Hx::Vec3(0, -1, 0));
    ASSERT_EQ(front.size(), 4u);
    // Brown is checked as an order, red over green over blue, and not as exact values, which
    // leaves room for lighting.
    EXPECT_GT(front[0], front[1]);
    EXPECT_GT(front[1], front[2]);
    // The ramps in their level colours: red, green and blue columns.
    const struct
    {
        float x;
        int channel;
    } ramps[] = {{8, 0}, {16, 1}, {20, 2}};
    for (const auto& ramp : ramps)
    {
        SCOPED_TRACE(ramp.x);
        Hx::GameObject* object = FrontRow("PaintedRamp", ramp.x);
        ASSERT_NE(object, nullptr);
        const Rgba colour = At(object, Hx::Vec3(0, 0, 0.5f));
        ASSERT_EQ(colour.size(), 4u);
        // Index of the strongest of red, green and blue. The range stops at three because alpha,
        // often 255, would win otherwise.
        const int strongest =
            static_cast<int>(std::max_element(colour.begin(), colour.begin() + 3) - colour.begin());
        EXPECT_EQ(strongest, ramp.channel);
    }
    // The glowing strips add their orange onto the ground beside them.
    Hx::GameObject* strip = FrontRow("GlowStrip", 2.5f);
    ASSERT_NE(strip, nullptr);
    const Rgba glow = At(strip, Hx::Vec3(0, 0, 0.1f));
    // The comparison point lies 2.5 to the side of the strip and slightly below its origin.
    const Rgba ground = At(strip, Hx::Vec3(-2.5f, 0, -0.02f));
    ASSERT_EQ(glow.size(), 4u);
    ASSERT_EQ(ground.size(), 4u);
    // The bytes are widened to int, so the sum can't wrap; with a ground red above 214 the check
    // could not pass.
    EXPECT_GT(glow[0], ground[0] + 40);
    EXPECT_GT(glow[0], glow[2]);
    // The sky above the yard, and the sky box on the camera.
    std::vector<uint8_t> pixels;
    unsigned w = 0;
    unsigned h = 0;
    ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h));
    // The middle pixel of row 10, near the top edge. With a width of 800 it starts at byte (8000 +
    // 400) * 4 = 33600.
    const Rgba sky(pixels.begin() + (10 * w + w / 2) * 4, pixels.begin() + (10 * w + w / 2) * 4 + 4);
    EXPECT_GT(sky[2], sky[0]);
    const Hx::GameObject* skyBox = level->Objects("SkyBox").at(0);
    EXPECT_EQ(const_cast<Hx::GameObject*>(skyBox)->GetTransform().GetPos(),
              level->Objects("SceneCamera").at(0)->GetTransform().GetPos());

    // The G-buffer views: normals and depth of the same objects.
    graphics->debugViewMode = 3;
    Frame();
    Keep("scene-normals.png");
    // The same points as in the lit picture, so a side wall is compared with flat ground.
    const Rgba crateNormal = At(crate, Hx::Vec3(0, -1, 0));
    const Rgba groundNormal = At(strip, Hx::Vec3(-2.5f, 0, -0.02f));
    EXPECT_NE(crateNormal, groundNormal);
    EXPECT_GT(groundNormal[1], 150);
    graphics->debugViewMode = 1;
    Frame();
    Keep("scene-depth.png");
    Hx::GameObject* farCrate = nullptr;
    // Finds the crate furthest back in the column of `crate`: same x and z, largest y. The column
    // needs at least two crates, or the comparison below would set one against itself.
    for (Hx::GameObject* object : level->Objects("WoodCrate"))
        if (object->GetTransform().GetPos().x == -5.0f && object->GetTransform().GetPos().z == 0.0f &&
            (!farCrate || object->GetTransform().GetPos().y > farCrate->GetTransform().GetPos().y))
            farCrate = object;
    ASSERT_NE(farCrate, nullptr);
    // In the depth view nearer surfaces are brighter; the margin of 20 keeps small differences
    // from counting.
    EXPECT_GT(At(crate, Hx::Vec3(0, -1, 0))[0], At(farCrate, Hx::Vec3(0, -1, 0))[0] + 20);
}

} // namespace
