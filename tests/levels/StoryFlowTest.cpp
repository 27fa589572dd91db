#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"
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
// tutorial, whose prompts are spoken as they come up; the recorded drive finishes it, and the
// story goes on into the campaign's intro scene, which is playing when the run ends. The drive,
// recorded with the game started in the tutorial's class, plays the same after the menus: the
// same race time (tests/data/e2e/tutorial_1.txt), without a death.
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
    // The first prompt, in the keyboard's words, is read aloud once.
    EXPECT_EQ(GameRun::Count(run.out, "[announcer] 0x4FC21801"), 1u) << run.out;
}

// One race of the story: its recording (tests/data/e2e/LEVEL.txt, frames from the game's start
// in the level's class, the car handed over on frame 282) moved to the story's countdown, then
// its results: three Rights to "Accept" on the name entry and Enter, Enter on "Continue" (in the
// story, no ghost choice follows). `lastFrame` is the recording's last line.
struct StoryRace
{
    const char* level;
    int go;
    int lastFrame;
    const char* raceTime;
};

// "Story", Down to "No" and Enter; the intro skipped: Y tapped (the first press only arms the
// skip), then held for more than the 1.5 s the prompt asks. The three races of "Casual Story"
// follow, each handed over where a run of the story with these keys hands it over. Gas from
// the outro on: the outro plays to its end, and the credits' car drives down the boulevard.
TEST(StoryFlow, StoryThenNoPlaysTheIntroTheRacesTheOutroAndTheCreditsBackToTheMainMenu)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::string keys = MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_RETURN") +
                       MenuKeys::Press(420, "key_DOWN") + MenuKeys::Press(440, "key_RETURN") +
                       "470 key_Y\n472\n480 key_Y\n600\n";
    const StoryRace races[] = {{"campaign_1", 852, 3528, "00:51.05"},
                               {"campaign_2", 4613, 3300, "00:47.93"},
                               {"campaign_3", 8146, 4680, "01:11.03"}};
    int held = 601;
    for (const StoryRace& race : races)
    {
        const int shift = race.go - 282;
        const int end = race.lastFrame + shift;
        keys += ShiftedDrive(std::string(TARVIC_TEST_DATA "/e2e/") + race.level + ".txt", shift, held) +
                MenuKeys::Press(end + 17, "key_RIGHT") + MenuKeys::Press(end + 27, "key_RIGHT") +
                MenuKeys::Press(end + 37, "key_RIGHT") + MenuKeys::Press(end + 47, "key_RETURN") +
                MenuKeys::Press(end + 137, "key_RETURN");
        held = end + 140;
    }
    keys += std::to_string(held + 200) + " key_W\n";
    const GameRun run = GameRun::Play(tree, keys, 18400);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;

    std::vector<std::string> steps = {"[level] entering SplashLevel", "[level] entering MainMenuLevel",
                                      "START GAME, NO TUT!!", "[level] entering CampaignIntroLevel"};
    for (const StoryRace& race : races)
        for (const std::string& step :
             {std::string("[level] entering CampaignLevel"),
              std::string("[level] CampaignLevel loads Levels/") + race.level + ".xml",
              "[level] race start on frame " + std::to_string(race.go), std::string("Finish!!"),
              std::string("[level] race time ") + race.raceTime})
            steps.push_back(step);
    for (const char* step :
         {"[level] entering CampaignOutroLevel", "[level] entering CreditsLevel2",
          "CreditsLevel2> PostBaseLevelEnter()", "Finish!!", "[level] entering MainMenuLevel"})
        steps.push_back(step);
    ASSERT_TRUE(GameRun::InOrder(run.out, steps));
    EXPECT_EQ(GameRun::Count(run.out, "[level] entering LevelRestarterLevel"), 2u) << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "[level] entering "), 11u) << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u) << run.out;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_NE(
        ReadFile((tree.root / "home/.local/share/morwick/tarvic/userdata.xml").string()).find("Zuviraz"),
        std::string::npos);
}

} // namespace
