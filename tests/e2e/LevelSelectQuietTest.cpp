#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace
{

// From the splash over the shipped level sets, "Arcade" opens the level select on the casual
// story's button; Down twice and Up once move over the sets' buttons, then the focus goes right
// to "< Previous", "Go" and "Next >", down to " Ghost Replays", left to "Results" and "Vehicles"
// and up to "< Previous" again. Each set's button focused selects that set, and only those:
// no other button's text is taken for a set's name, so the log holds no catalogue error, and
// the set last focused stays selected under the other buttons.
TEST(LevelSelectQuiet, MovingOverTheButtonsNamesOnlyTheSets)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = 400;
    for (const char* key : {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_UP", "key_RIGHT",
                            "key_RIGHT", "key_RIGHT", "key_DOWN", "key_LEFT", "key_LEFT", "key_UP"})
    {
        keys += MenuKeys::Press(frame, key);
        frame += 20;
    }
    const GameRun run = GameRun::Play(tree, keys, frame + 30, GameRun::Screen::Small);
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 4000);
    const std::string log = run.out + run.err;
    EXPECT_TRUE(GameRun::InOrder(run.out, {"[menu] action 68", "UpdateLevelSelectMenu(Casual Story);",
                                           "UpdateLevelSelectMenu(Challenging Story);",
                                           "UpdateLevelSelectMenu(Hardcore Story);",
                                           "UpdateLevelSelectMenu(Challenging Story);"}));
    static const std::regex update(R"(UpdateLevelSelectMenu\((.*)\);)");
    std::vector<std::string> named;
    for (std::sregex_iterator it(log.begin(), log.end(), update), end; it != end; ++it)
        named.push_back((*it)[1]);
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named)
        EXPECT_TRUE(name == "Casual Story" || name == "Challenging Story" || name == "Hardcore Story")
            << name;
    EXPECT_EQ(named.back(), "Challenging Story");
    EXPECT_EQ(GameRun::Count(log, "Couldn't SetCurrentLevelSet"), 0u) << run.err.substr(0, 4000);
}

} // namespace
