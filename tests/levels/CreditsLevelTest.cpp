#include "levels/CreditsLevel.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/RaceFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;

// The credits level entered on a 1280 x 720 back buffer, run a frame at a time at 1/60 s.
class CreditsLevelTest : public RaceFixture
{
protected:
    static constexpr float Width = 1280.0f;
    static constexpr float Height = 720.0f;

    void TearDown() override
    {
        music.reset();
        RaceFixture::TearDown();
    }

    void SetUp() override
    {
        RaceFixture::SetUp();
        graphics.backBufferSize[0] = Width;
        graphics.backBufferSize[1] = Height;
        music.emplace();
        states->ChangeLevelTo("CreditsLevel");
        ASSERT_TRUE(
            RunUntil([this] { return states->GetState() == Hx::GameStateManager_::StateRunning; }, 10));
        ASSERT_EQ(states->GetCurrentLevel()->GetName(), "CreditsLevel");
        ASSERT_NE(Picture(), nullptr);
    }

    static Hx::GameObject* Picture() { return G::Factory->GetGameObject("Credits"); }
    static float Y() { return Picture()->GetTransform().GetPosY(); }
    static void SetY(float y) { Picture()->GetTransform().SetPosY(y); }
    std::string Next() const { return states->GetNextLevel() ? states->GetNextLevel()->GetName() : "Quit"; }

    Vo::GraphicsManager_ graphics;
    std::optional<Inbox<Vo::ChangeMusicMessage>> music;
};

// The blueprint's 256 x 1024 fits 1280 x 720 at k = 720 / 1024; the picture is shown at 2k (its
// half-height, the quad's scale, twice the screen's height), centred across, and starts just below
// the screen. It rolls up 50 pixels a second to the credits' music; Up adds 10 pixels a frame,
// Down takes them, never below -2H.
TEST_F(CreditsLevelTest, TheCreditsRollFromBelowTheScreenFasterWithUpAndBackWithDown)
{
    const CreditsLevel* level = dynamic_cast<const CreditsLevel*>(states->GetCurrentLevel());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetCreditsSize().x, 256.0f);
    EXPECT_EQ(level->GetCreditsSize().y, 1024.0f);
    EXPECT_FLOAT_EQ(Picture()->GetTransform().GetScaleX(), 360.0f);
    EXPECT_FLOAT_EQ(Picture()->GetTransform().GetScaleY(), 1440.0f);
    EXPECT_FLOAT_EQ(Picture()->GetTransform().GetPosX(), 640.0f);
    EXPECT_LT(Y(), -2.0f * Height + 5.0f);
    EXPECT_GE(Y(), -2.0f * Height);
    EXPECT_NE(G::Factory->GetGameObject("CreditsCam"), nullptr);
    ASSERT_EQ(music->received.size(), 1u);
    EXPECT_EQ(music->received[0].track, 4);
    EXPECT_EQ(graphics.exposure, 1.0f);
    // The adapted exposure is held at 1 from the first frame on.
    Run(1);
    EXPECT_EQ(graphics.exposureA, 1.0f);
    EXPECT_EQ(graphics.exposureB, 1.0f);

    const struct
    {
        std::vector<int> held;
        int frames;
        float perFrame;
    } steps[] = {
        {{}, 60, 50.0f / 60.0f},
        {{Hx::key_UP}, 30, 10.0f + 50.0f / 60.0f},
        {{Hx::key_W}, 30, 10.0f + 50.0f / 60.0f},
        {{Hx::key_S}, 30, -10.0f + 50.0f / 60.0f},
        {{Hx::key_DOWN}, 6, -10.0f + 50.0f / 60.0f},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.frames << " frames of " << step.perFrame);
        Hold(step.held);
        const float before = Y();
        Run(step.frames);
        EXPECT_NEAR(Y() - before, step.frames * step.perFrame, 0.05f);
    }
    // Down held on: back at the start and no lower.
    Hold({Hx::key_DOWN});
    Run(60);
    EXPECT_EQ(Y(), -2.0f * Height);
    Hold({});
    EXPECT_EQ(Next(), "CreditsLevel");
}

// Either pad stick moves it as far as it is pushed: up half-way adds 5 pixels a frame, the right
// stick half down takes 5.
TEST_F(CreditsLevelTest, EitherStickMovesItByHowFarItIsPushed)
{
    ASSERT_TRUE(drive->Load("1 xpad1_LY=0.5\n31 xpad1_RY=-0.5\n"));
    Run(5);
    float before = Y();
    Run(20);
    EXPECT_NEAR(Y() - before, 20.0f * (5.0f + 50.0f / 60.0f), 0.05f);
    Run(10);
    before = Y();
    Run(20);
    EXPECT_NEAR(Y() - before, 20.0f * (-5.0f + 50.0f / 60.0f), 0.05f);
}

// Once the centre reaches 1.5 x its half-height (the lower edge past the top of the screen) the
// main menu follows; just short of it the credits go on.
TEST_F(CreditsLevelTest, ThePictureGoneOffTheTopLeavesForTheMainMenu)
{
    const float end = 1.5f * 1440.0f;
    SetY(end - 1.0f);
    Run(1);
    EXPECT_NEAR(Y(), end - 1.0f + 50.0f / 60.0f, 1e-3f);
    EXPECT_EQ(Next(), "CreditsLevel");
    Run(1);
    EXPECT_EQ(Next(), "MainMenuLevel");
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "MainMenuLevel"; }, 10));
    EXPECT_EQ(Picture(), nullptr);
}

// Space arms the skip; Y held after it skips to the main menu past 1.5 s and not before. The
// credits roll on meanwhile.
TEST_F(CreditsLevelTest, AFirstPressArmsTheSkipAndHoldingYSkipsToTheMainMenu)
{
    Hold({Hx::key_SPACE});
    Run(1);
    Hold({});
    Run(1);
    ASSERT_NE(dynamic_cast<const CreditsLevel*>(states->GetCurrentLevel()), nullptr);
    EXPECT_TRUE(dynamic_cast<const CreditsLevel*>(states->GetCurrentLevel())->GetSkip().IsArmed());
    const float before = Y();
    Hold({Hx::key_Y});
    Run(85);
    EXPECT_EQ(Next(), "CreditsLevel");
    EXPECT_NEAR(Y() - before, 85.0f * 50.0f / 60.0f, 0.05f);
    Run(10);
    EXPECT_EQ(Next(), "MainMenuLevel");
    Hold({});
}

// A data tree whose object manifest leaves out the credits picture, starting in the credits.
class NoCreditsPictureTree : public LinkedDataTree
{
public:
    NoCreditsPictureTree() : LinkedDataTree(TARVIC_SOURCE_DIR "/content", {"Objects", "config"})
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Objects"))
            if (entry.path().filename() != "objects.manifest")
                fs::create_symlink(entry.path(), root / "Objects" / entry.path().filename());
        std::ifstream manifest(content / "Objects" / "objects.manifest");
        std::ofstream without(root / "Objects" / "objects.manifest");
        for (std::string line; std::getline(manifest, line);)
            if (line != "\"credits\"")
                without << line << "\n";
        fs::copy_file(content / "config" / "core_config.ini", root / "config" / "core_config.ini");
        std::ifstream ini(content / "config" / "tarvic.ini");
        std::ofstream own(root / "config" / "tarvic.ini");
        for (std::string line; std::getline(ini, line);)
            own << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=CreditsLevel" : line) << "\n";
    }
};

// Without its picture the credits have nothing to roll: the game says so once and goes on to the
// main menu at once.
TEST(CreditsLevelGame, WithoutThePictureTheCreditsSayItOnceAndGoToTheMainMenu)
{
    const NoCreditsPictureTree tree;
    const GameRun run = GameRun::Play(tree, "1\n", 30);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_TRUE(
        GameRun::InOrder(run.out, {"[level] entering CreditsLevel", "[level] entering MainMenuLevel"}));
    EXPECT_EQ(GameRun::Count(run.out + run.err, "\"Credits\""), 1u) << run.out << run.err;
    EXPECT_NE(run.out.find("CreditsLevel: no blueprint \"Credits\": the scene goes on without it"),
              std::string::npos)
        << run.out;
}

} // namespace
