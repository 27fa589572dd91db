#include "tests/game/GameRunFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace
{

using SaveDataStartupTest = GameRunFixture;

// A save holding a quiet music volume and one achievement, in the game's user folder.
constexpr const char* Progress = R"(<UserData version="4">
  <Settings name="Settings"><Float name="music_volume" value="0.3" /><Boolean name="windowed" value="1" /></Settings>
  <Achievements name="Achievements"><Achievement name="Toasty" id="15" /></Achievements>
</UserData>
)";

// The game keeps what a save holds across a start, and holding Escape at the start (read
// after the first event pump, here from a recording) resets it.
TEST_F(SaveDataStartupTest, ProgressSurvivesAStartAndEscapeResetsIt)
{
    const std::filesystem::path folder = root / "home/.local/share/morwick/tarvic";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "userdata.xml") << Progress;

    GameRun run = Start("--frames 3");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    std::string saved = ReadFile(folder / "userdata.xml");
    EXPECT_NE(saved.find(R"(name="music_volume" value="0.300000")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(id="15")"), std::string::npos) << saved;

    std::ofstream(root / "escape.txt") << "0 key_ESCAPE\n2\n";
    run = Start("--frames 3 --input escape.txt");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    saved = ReadFile(folder / "userdata.xml");
    EXPECT_NE(saved.find(R"(name="music_volume" value="0.850000")"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(R"(id="15")"), std::string::npos) << saved;
}

} // namespace
