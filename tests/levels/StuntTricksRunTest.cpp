#include "tests/levels/LinkedDataTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A player's run in the stunt park, by the keyboard and the control scheme the game starts
// with, from the game's own start: the keys recorded frame by frame, the frames the run lasts,
// and what landing its trick gives: the announcer's line and the HUD's trick points.
struct TrickRun
{
    const char* name;
    const char* keys;
    int frames;
    const char* called;
    const char* hudPoints;
    int barrelRolls;
};

const TrickRun Runs[] = {
    // Gas (W) out of the start tunnel and straight at the first kicker, a jump (Space) at its
    // lip, then Q held with D for 31 frames: a right barrel roll, landed on four wheels.
    {"barrel_roll", "1 key_W\n515 key_W key_SPACE\n516 key_W\n519 key_Q key_D\n550 key_W\n", 660,
     "\"Barrel Roll/150 Points\"", "150", 1},
    // Gas and boost (Shift) out of the tunnel for the long flight off the same kicker, a jump
    // at its lip with the boost let go, then Q held with W for 55 frames: the nose pulled back
    // through a full turn, a backflip landed on four wheels.
    {"backflip", "1 key_W key_SHIFT\n444 key_W key_SHIFT key_SPACE\n445 key_W\n447 key_Q key_W\n502 key_W\n",
     640, "\"Backflip/300 Points\"", "300", 0},
};

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The lines of the log that start with the prefix, in order.
std::vector<std::string> Lines(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The value of a statistic in the saved player data ("<Float name="NAME" value="V" />").
double SavedStatistic(const std::string& save, const std::string& name)
{
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = save.find(key);
    return at == std::string::npos ? -1.0 : std::atof(save.c_str() + at + key.size());
}

// The stunt mode as the game runs it from its real start: `tarvic` on a data tree whose only
// set is the stunt set, started in the stunt level (InitialLevel=StuntLevel in a copy of the
// game's config/tarvic.ini), at a fixed step with the recorded keys. The trick scores its
// points: the announcer calls it with them as it lands, the HUD's trick points show them, and
// the save counts the trick landed and its barrel rolls.
class StuntTricksRun : public testing::TestWithParam<TrickRun>
{
};

TEST_P(StuntTricksRun, TheTrickLandedScoresIsCalledOutAndShowsOnTheHud)
{
    const TrickRun& run = GetParam();
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"LevelSets", "config", "home"});
    std::ofstream(tree.root / "LevelSets" / "levelsets.manifest")
        << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"stunts\"\n";
    fs::copy_file(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml", tree.root / "LevelSets" / "stunts.xml");
    const fs::path config = TARVIC_SOURCE_DIR "/content/config";
    fs::copy_file(config / "core_config.ini", tree.root / "config" / "core_config.ini");
    {
        std::ifstream in(config / "tarvic.ini");
        std::ofstream out(tree.root / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=StuntLevel" : line) << "\n";
    }
    std::ofstream(tree.root / "keys.txt") << run.keys;

    const fs::path home = tree.root / "home";
    const std::string command = "cd '" + tree.root.string() + "' && HOME='" + home.string() +
                                "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                tree.root.string() +
                                "' --fixed-step --draw-every 60 --input keys.txt --frames " +
                                std::to_string(run.frames) + " --verbose >log.txt 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadFile(tree.root / "log.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    ASSERT_NE(log.find("[level] StuntLevel loads Levels/stunt_1.xml"), std::string::npos) << log;

    const std::vector<std::string> called = Lines(log, "[announcer] ");
    ASSERT_EQ(called.size(), 1u) << log;
    EXPECT_NE(called[0].find(run.called), std::string::npos) << called[0];
    EXPECT_EQ(Lines(log, "[hud] trick points "),
              std::vector<std::string>({std::string("[hud] trick points ") + run.hudPoints}))
        << log;
    EXPECT_EQ(log.find("death, cause"), std::string::npos) << log;

    std::string save;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
        if (entry.path().filename() == "userdata.xml")
            save = ReadFile(entry.path());
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(SavedStatistic(save, "Tricks Landed"), 1.0) << save;
    EXPECT_EQ(SavedStatistic(save, "Barrel Rolls"), static_cast<double>(run.barrelRolls)) << save;
}

INSTANTIATE_TEST_SUITE_P(Keyboard, StuntTricksRun, testing::ValuesIn(Runs),
                         [](const testing::TestParamInfo<TrickRun>& info)
                         { return std::string(info.param.name); });

} // namespace
