#include "frontend/GuiManager.h"
#include "gamecore/ILevelEditorPlacement.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/LevelVariable.h"
#include "physics/PhysicsManager_.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/RaceFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// An editor that records what the race asks of it.
class FakeEditor : public Vo::ILevelEditorPlacement
{
public:
    FakeEditor() { published = this; }
    ~FakeEditor() override { published = nullptr; }

    bool VHasActiveLayer() const override { return activeLayer; }
    Hx::GameObject* VSpawnObjectAtCursor(const char* blueprintName) override
    {
        spawned.push_back(blueprintName);
        Hx::GameObject* object = G::Factory->CreateObject(blueprintName);
        if (object)
            object->Initialize(0);
        return object;
    }
    Vo::LevelAutogen* VGetTrackGenerator() override { return nullptr; }
    void VRebuildLevelEditorBar() override {}

    bool activeLayer = false;
    std::vector<std::string> spawned;
};

class RaceDeveloperKeys : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        Hx::Input_::SetDevKeysEnabled(true);
        gui.VInitialize();
        StartLevel(0, "race_gas.txt");
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 400));
    }
    void TearDown() override
    {
        gui.VShutdown();
        RaceFixture::TearDown();
    }

    void Drop(const std::string& path)
    {
        Hx::FileDrop drop(path);
        Hx::Message_System::GetInstance()->Send(&drop);
    }

    Vo::GuiManager gui;
};

// Page Down does nothing before the race runs; while it runs it finishes the race as not real,
// so the results come without the name entry.
TEST_F(RaceDeveloperKeys, PageDownFinishesOnlyARunningRaceAndNotForReal)
{
    ASSERT_TRUE(drive->Load("1 key_PAGEDOWN\n2\n"));
    drive->Run(3);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceCountdown);
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(drive->Load("1 key_PAGEDOWN\n2\n"));
    drive->Run(2);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(log, "DevKey> RaceFinish"), 1);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFinished);
    EXPECT_EQ(Vo::IsRealFinish.GetInt(), 0);
    const auto top = [this] { return menus.GetTopPage() ? menus.GetTopPage()->kind : -1; };
    EXPECT_TRUE(RunUntil([&top] { return top() == MenuManager_::PageResults; }, 300));
    EXPECT_EQ(Count(log, "Ranking is"), 0);
}

// Alt+Z held for many frames hides the GUI once; pressed again it shows it. Without the
// developer keys it does nothing.
TEST_F(RaceDeveloperKeys, AltZTogglesTheGuiOncePerPress)
{
    ASSERT_TRUE(drive->Load("1 key_ALT key_Z\n20\n30 key_ALT key_Z\n31\n"));
    drive->Run(20);
    EXPECT_TRUE(Vo::GuiManager::IsHidden());
    drive->Run(20);
    EXPECT_FALSE(Vo::GuiManager::IsHidden());

    Hx::Input_::SetDevKeysEnabled(false);
    ASSERT_TRUE(drive->Load("1 key_ALT key_Z\n2\n"));
    drive->Run(3);
    EXPECT_FALSE(Vo::GuiManager::IsHidden());
}

// Alt and the key left of 1 switch the GUI between game and editor mode only with the editor
// enabled; P toggles the physics single pass unless Alt went down with it; Alt+X toggles the
// debug text; keypad 5 asks the spawners for a car.
TEST_F(RaceDeveloperKeys, ModeAndPhysicsKeys)
{
    Vo::EditorEnabled.Set("0");
    ASSERT_TRUE(drive->Load("1 key_ALT key_TILDA\n2\n"));
    drive->Run(2);
    EXPECT_EQ(Vo::GuiManager::GetMode(), 1);
    Vo::EditorEnabled.Set("1");
    ASSERT_TRUE(drive->Load("1 key_ALT key_TILDA\n2\n"));
    drive->Run(2);
    EXPECT_EQ(Vo::GuiManager::GetMode(), 2);
    ASSERT_TRUE(drive->Load("1 key_ALT key_TILDA\n2\n"));
    drive->Run(2);
    EXPECT_EQ(Vo::GuiManager::GetMode(), 1);

    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    const bool singlePass = physics->IsSinglePassMode();
    const bool debugText = DebugTextEnabled();
    Inbox<Hx::SpawnMessage> spawns;
    ASSERT_TRUE(drive->Load("1 key_P\n2\n3 key_ALT key_P\n4\n5 key_ALT\n6 key_ALT key_P\n7\n"
                            "8 key_ALT key_X\n9\n10 key_NUMPAD5\n11\n"));
    drive->Run(1);
    EXPECT_NE(physics->IsSinglePassMode(), singlePass);
    drive->Run(2);
    EXPECT_NE(physics->IsSinglePassMode(), singlePass) << "Alt pressed with P";
    drive->Run(3);
    EXPECT_EQ(physics->IsSinglePassMode(), singlePass) << "Alt already held";
    drive->Run(4);
    EXPECT_NE(DebugTextEnabled(), debugText);
    ASSERT_EQ(spawns.received.size(), 1u);
    EXPECT_EQ(spawns.received[0].eventName, "SpawnCar");
}

// A dropped script runs by its path, backslashes turned into slashes, only while the editor is
// enabled.
TEST_F(RaceDeveloperKeys, DroppedScriptsRunByTheirPathWithTheEditorOn)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvic-drop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string mark = (folder / "ran").string();
    std::ofstream(folder / "mark.lua") << "local f = io.open('" << mark << "', 'w') f:write('x') f:close()\n";
    const std::string backslashed = folder.string() + "\\mark.lua";

    Vo::EditorEnabled.Set("0");
    Drop(backslashed);
    EXPECT_FALSE(std::filesystem::exists(mark));

    Vo::EditorEnabled.Set("1");
    Drop(backslashed);
    EXPECT_TRUE(std::filesystem::exists(mark));
    std::filesystem::remove_all(folder);
}

// An icon places the object of its name at the editor's cursor; without an active layer the
// race warns first and still places it; a name without a blueprint is reported.
TEST_F(RaceDeveloperKeys, DroppedIconsSpawnAtTheEditorCursor)
{
    Vo::EditorEnabled.Set("1");
    FakeEditor editor;
    editor.activeLayer = true;
    testing::internal::CaptureStderr();
    Drop("/icons\\PointLight.png");
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor.spawned, std::vector<std::string>{"PointLight"});
    EXPECT_EQ(warnings.find("WITHOUT an Active Layer"), std::string::npos) << warnings;

    editor.activeLayer = false;
    testing::internal::CaptureStderr();
    Drop("/icons/PointLight.png");
    Drop("/icons/NoSuchThing.png");
    warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor.spawned, (std::vector<std::string>{"PointLight", "PointLight", "NoSuchThing"}));
    EXPECT_EQ(Count(warnings, "WARNING: You have added an object WITHOUT an Active Layer!"), 2);
    EXPECT_EQ(Count(warnings, "Icon drop error: No loaded Blueprint named \"NoSuchThing\"."), 1);
    EXPECT_EQ(Count(warnings, "Icon drop error"), 1);
}

} // namespace
