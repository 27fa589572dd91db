#include "gamecore/VehicleUnlockedEvent.h"
#include "gameplay/cinema/CoreExploder.h"
#include "gameplay/cinema/CoreLightningLogic.h"
#include "gameplay/cinema/SpinFocusCamera.h"
#include "gameplay/lights/FlickerOnHack.h"
#include "graphics/GraphicsManager_.h"
#include "levels/CampaignIntroLevel.h"
#include "levels/CampaignOutroLevel.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include "tests/levels/RaceFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The game's level classes, the story's scene (content/Levels/core_demo.xml) and a renderer
// that picks the scene's camera each frame, undrawn; the catalogue's first set is "Race Test",
// whose level 1 is a campaign race.
class CampaignSceneLevelTest : public RaceFixture
{
protected:
    void Enter(const char* level, const std::string& keys = "1\n")
    {
        ASSERT_TRUE(drive->Load(keys));
        states->ChangeLevelTo(level);
        ASSERT_TRUE(
            RunUntil([this] { return states->GetState() == Hx::GameStateManager_::StateRunning; }, 10));
    }

    // One frame, then the renderer's choice of camera, as the game's frame ends.
    void Frame()
    {
        drive->Run(1);
        graphics.ChooseCamera(1.0f / 60.0f);
    }
    template <typename Condition> bool RunUntil(Condition condition, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    Vo::CampaignIntroLevel* Intro() const
    {
        return dynamic_cast<Vo::CampaignIntroLevel*>(states->GetCurrentLevel());
    }
    // The current scene level's stage, or -1.
    int Stage() const
    {
        const auto* scene = dynamic_cast<const Vo::CampaignSceneLevel*>(states->GetCurrentLevel());
        return scene ? scene->GetStage() : -1;
    }
    Vo::CampaignOutroLevel* Outro() const
    {
        return dynamic_cast<Vo::CampaignOutroLevel*>(states->GetCurrentLevel());
    }
    SpinFocusCamera* Camera() const
    {
        Hx::GameObject* object = graphics.GetCameraObject().getNonConst();
        return object ? static_cast<SpinFocusCamera*>(object->GetComponent(SpinFocusCamera::ComponentId))
                      : nullptr;
    }
    bool Current(const char* name) const
    {
        return states->GetState() == Hx::GameStateManager_::StateRunning &&
               states->GetCurrentLevel()->GetName() == name;
    }
    // Live objects made from that blueprint.
    int CountMadeFrom(const std::string& blueprint) const
    {
        int count = 0;
        for (const auto& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == blueprint)
                ++count;
        return count;
    }
    float PhysicsStep() const { return Vo::PhysicsManager_::GetInstance()->fixedStep; }

    Vo::GraphicsManager_ graphics;
};

// Y held from a second into the spiral: its first frame only arms the skip, and 1.5 s later
// the story's first race starts, level 1 of the first set. The hint, the cinema's rows and
// caption and the skip's bindings go with the scene, and the picture is black.
TEST_F(CampaignSceneLevelTest, SkippingTheIntrosSpiralStartsLevelOneOfTheFirstSetAndLeavesNothing)
{
    Enter("CampaignIntroLevel", "1\n120 key_Y\n");
    ASSERT_NE(Intro(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Stage() == Vo::CampaignIntroLevel::Spiral; }, 60));
    EXPECT_EQ(CountMadeFrom("skip_intro_text"), 1);
    EXPECT_EQ(CountMadeFrom("hud_cinema"), 9);
    ASSERT_TRUE(RunUntil([this] { return drive->GetFrame() >= 119; }, 120));
    EXPECT_FALSE(Intro()->GetSkip().IsArmed());

    ASSERT_TRUE(RunUntil([this] { return states->GetNextLevel() != states->GetCurrentLevel(); }, 200));
    // Armed on the first frame of Y (frame 120), then held for more than 1.5 s: 91 frames more.
    EXPECT_EQ(drive->GetFrame(), 120 + 91);
    EXPECT_EQ(Stage(), Vo::CampaignIntroLevel::Spiral);
    EXPECT_EQ(graphics.exposure, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return Current("CampaignLevel"); }, 20));

    EXPECT_EQ(levels.GetCurrentSet(), 0);
    EXPECT_EQ(levels.GetCurrentLevel(), 1);
    EXPECT_EQ(levels.GetCurrentLevelData()->name, "Test Straight Again");
    EXPECT_EQ(CountMadeFrom("skip_intro_text"), 0);
    EXPECT_EQ(CountMadeFrom("hud_cinema"), 0);
    EXPECT_FALSE(Hx::Input_::GetDigital("SkipIntro")) << "Y is still held, but no longer bound";
}

// Stage 3: every frame for a quarter second the eye's flicker and the picture's brightness
// swap (1.5 with the eye on, 1 off) while the arms' arcs reach further; then the eye stays on,
// at brightness 1, with the arcs at full reach.
TEST_F(CampaignSceneLevelTest, TheIntrosEyeFlickersWithTheBrightnessEveryFrameForAQuarterSecond)
{
    Enter("CampaignIntroLevel");
    ASSERT_TRUE(RunUntil([this] { return Stage() == Vo::CampaignIntroLevel::Spiral; }, 60));
    ASSERT_NE(Camera(), nullptr);
    Camera()->t_val_ = 0.99f;
    ASSERT_TRUE(RunUntil([this] { return Stage() == Vo::CampaignIntroLevel::Flicker; }, 200));

    Hx::GameObject* eye = factory->GetGameObject("coreeye");
    Hx::GameObject* arms = factory->GetGameObject("CoreArmsUpper");
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(arms, nullptr);
    auto* flicker = static_cast<FlickerOnHack*>(eye->GetComponent(FlickerOnHack::ComponentId));
    auto* lightning = static_cast<CoreLightningLogic*>(arms->GetComponent(CoreLightningLogic::ComponentId));
    ASSERT_NE(flicker, nullptr);
    ASSERT_NE(lightning, nullptr);
    std::vector<float> brightness;
    std::vector<bool> eyeOn;
    std::vector<float> reach;
    while (brightness.size() < 30)
    {
        Frame();
        if (Stage() != Vo::CampaignIntroLevel::Flicker)
            break;
        brightness.push_back(graphics.exposure);
        eyeOn.push_back(flicker->triggered);
        reach.push_back(lightning->max_lightning_distance_);
    }
    // 0.25 s of 1/60 s frames: 15 frames, or 14 where the sum of the steps passes 0.25 early.
    EXPECT_GE(brightness.size(), 14u);
    EXPECT_LE(brightness.size(), 15u);
    for (size_t i = 0; i < brightness.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(eyeOn[i], i % 2 == 0);
        EXPECT_EQ(brightness[i], i % 2 == 0 ? 1.5f : 1.0f);
        if (i > 0)
        {
            EXPECT_GT(reach[i], reach[i - 1]);
        }
        EXPECT_LE(reach[i], 100.0f);
    }
    EXPECT_EQ(Stage(), Vo::CampaignIntroLevel::EyeOn);
    Frame();
    EXPECT_EQ(graphics.exposure, 1.0f);
    EXPECT_TRUE(flicker->triggered);
    EXPECT_EQ(lightning->max_lightning_distance_, 100.0f);
}

// The outro steps its physics at 0.03 s. Without "corebuilding" it waits in its flight well
// past the point where the core would blow; the building back, it blows at once. Leaving by
// another way than the credits restores the step of 0.005 s.
TEST_F(CampaignSceneLevelTest, TheOutroWaitsForTheBuildingAndRestoresThePhysicsStepOnLeaving)
{
    Enter("CampaignOutroLevel");
    ASSERT_NE(Outro(), nullptr);
    EXPECT_EQ(PhysicsStep(), 0.03f);
    Hx::GameObject* building = factory->GetGameObject("corebuilding");
    ASSERT_NE(building, nullptr);
    factory->DestroyGameObject(building);
    ASSERT_TRUE(RunUntil([this] { return Stage() == Vo::CampaignOutroLevel::Flight; }, 10));
    // The core blows 0.3 of the way along the 25 s path: 7.5 s in. Ten seconds on, it waits.
    for (int frame = 0; frame < 600; ++frame)
        Frame();
    ASSERT_NE(Camera(), nullptr);
    EXPECT_GT(Camera()->GetOutroProgress(), 0.3f);
    EXPECT_EQ(Stage(), Vo::CampaignOutroLevel::Flight);

    Hx::GameObject* back = factory->CreateObject("CoreBuilding");
    ASSERT_NE(back, nullptr);
    back->Initialize(0);
    ASSERT_EQ(factory->GetGameObject("corebuilding"), back);
    Frame();
    EXPECT_EQ(Stage(), Vo::CampaignOutroLevel::Explosion);
    EXPECT_GT(static_cast<CoreExploder*>(back->GetComponent(CoreExploder::ComponentId))->stage, 0);

    states->ChangeLevelTo("MainMenuLevel");
    ASSERT_TRUE(RunUntil([this] { return Current("MainMenuLevel"); }, 20));
    EXPECT_EQ(PhysicsStep(), Vo::PhysicsManager_::DefaultFixedStep);
}

// Y held from the start: the "Zuviraz" is unlocked once, on entering, and the skip leads to
// the driven credits with the physics step restored and the scene's hint and rows gone.
TEST_F(CampaignSceneLevelTest, TheOutroUnlocksTheZuvirazEvenWhenSkippedAtOnce)
{
    std::vector<std::string> unlocked;
    events.AddListener(Vo::VehicleUnlockedEvent::Name, this,
                       [&unlocked](Vo::GameEvent* event)
                       {
                           if (auto* vehicle = dynamic_cast<Vo::VehicleUnlockedEvent*>(event))
                               unlocked.push_back(vehicle->vehicleName);
                       });
    Enter("CampaignOutroLevel", "1 key_Y\n");
    EXPECT_EQ(unlocked, std::vector<std::string>{"Zuviraz"});
    ASSERT_TRUE(RunUntil([this] { return Current("CreditsLevel2"); }, 200));
    EXPECT_EQ(unlocked, std::vector<std::string>{"Zuviraz"});
    EXPECT_EQ(PhysicsStep(), Vo::PhysicsManager_::DefaultFixedStep);
    EXPECT_EQ(CountMadeFrom("skip_intro_text"), 0);
    EXPECT_EQ(CountMadeFrom("hud_cinema"), 0);
    events.RemoveListeners(this);
}

// A first set without a level 1 leaves the story nothing to start: the skip goes back to the
// main menu, with one line that says why, rather than staying on the black scene.
TEST_F(CampaignSceneLevelTest, WithoutALevelOneTheIntroGoesBackToTheMainMenu)
{
    Vo::AllLevelData lone;
    lone.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/tutorial_test.xml");
    ASSERT_EQ(lone.GetLevelSets().size(), 1u);
    ASSERT_EQ(lone.GetLevelSets()[0].levels.size(), 1u);
    StartLog();
    Enter("CampaignIntroLevel", "1 key_Y\n");
    ASSERT_TRUE(RunUntil([this] { return Current("MainMenuLevel"); }, 200));
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "the first level set has no level 1 to start the story with: back to the main menu"),
              1)
        << log;
}

// Without its scene file the intro has nothing to show: it hands over to the first race at
// once, saying why, rather than stay on a black screen that no key can skip.
TEST_F(CampaignSceneLevelTest, AnIntroWithoutItsSceneFileGoesStraightToTheFirstRace)
{
    namespace fs = std::filesystem;
    const fs::path content = fs::current_path();
    const fs::path tree = MadeTemporaryFolder();
    fs::create_directories(tree / "Levels");
    for (const fs::directory_entry& entry : fs::directory_iterator(content))
        if (entry.path().filename() != "Levels")
            fs::create_symlink(entry.path(), tree / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
        if (entry.path().filename() != "core_demo.xml")
            fs::create_symlink(entry.path(), tree / "Levels" / entry.path().filename());
    fs::current_path(tree);
    StartLog();
    Enter("CampaignIntroLevel");
    const bool handedOver =
        RunUntil([this] { return states->GetNextLevel() != states->GetCurrentLevel(); }, 3);
    fs::current_path(content);
    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(RunUntil([this] { return Current("CampaignLevel"); }, 20));
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "CampaignIntroLevel: no scene \"Levels/core_demo.xml\": the scene is skipped"), 1)
        << log;
    EXPECT_EQ(levels.GetCurrentLevel(), 1);
    fs::remove_all(tree);
}

} // namespace
