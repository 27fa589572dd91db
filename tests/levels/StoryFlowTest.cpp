#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using Screen = GameRun::Screen;

// Started in the tutorial's class, the game hands the car over on frame 282; after the splash,
// "Story" and "Yes" (let go on frame 422), 423 frames later: the drive moves by as much.
constexpr int TutorialShift = 423;
constexpr int TutorialGoFromItsClass = 282;

// The story from the splash: Enter on "Story" and on the tutorial question's "Yes" starts the
// tutorial, the recorded drive finishes it, and the story goes on into the campaign's intro
// scene, which is playing when the run ends. The drive, recorded with the game started in the
// tutorial's class, plays the same after the menus: the same race time
// (tests/data/e2e/tutorial_1.txt), without a death.
TEST(StoryFlow, StoryThenYesThroughTheTutorialsFinishPlaysTheIntro)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::string keys =
        MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_RETURN") + MenuKeys::Press(420, "key_RETURN");
    keys += ShiftedDrive(TARVIC_TEST_DATA "/e2e/tutorial_1.txt", TutorialShift);
    const GameRun run = GameRun::Play(tree, keys, 5300, Screen::Small);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;

    const std::vector<std::string> steps = {"[level] entering SplashLevel", "[level] entering MainMenuLevel",
                                            "START TUTORIAL!", "[level] entering TutorialLevel",
                                            "[level] entering CampaignIntroLevel"};
    ASSERT_TRUE(GameRun::InOrder(run.out, steps));
    EXPECT_EQ(GameRun::Count(run.out, "[level] entering "), 4u) << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "is registered; going to"), 0u) << run.out;
    EXPECT_EQ(run.out.find("not built"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("the scene goes on without it"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    EXPECT_NE(
        run.out.find("[level] race start on frame " + std::to_string(TutorialGoFromItsClass + TutorialShift)),
        std::string::npos)
        << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "[level] race time 01:04.58"), 1u) << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u) << run.out;
}

} // namespace
