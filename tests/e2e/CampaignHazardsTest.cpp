#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct CampaignLevel
{
    const char* key;
    // The hazards placed along its road, each met by the recorded drive.
    std::vector<std::string> hazards;
    // What its hazards make as they go off while the car passes.
    std::vector<std::string> actions;
};

const CampaignLevel CampaignLevels[] = {
    {"campaign_1", {"Drone", "SliderBlock", "Stomper", "AirMine", "CooldownPad"}, {}},
    {"campaign_2",
     {"Drone", "StaticSaw", "DropShip", "CooldownPad", "Stomper", "AirMine"},
     // The drop ship's block lands with its shockwave.
     {"drop_block", "ShardShockwave"}},
    {"campaign_3",
     {"StaticSaw", "MortarGun", "BlockerLight1", "AirMine", "DropShip", "LaserGate"},
     // The mortar's shell and its burst, the blocker's wall, the drop ship's landing.
     {"MortarMine", "MineExplosion2", "blocker1", "drop_block", "ShardShockwave"}},
};

// Test names and messages show the level's key.
void PrintTo(const CampaignLevel& level, std::ostream* out)
{
    *out << level.key;
}

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A data tree around content/ whose only level set is the campaign's with the one level left
// (unlocked), and whose config/tarvic.ini starts the game in the campaign's level class.
class CampaignTree
{
public:
    explicit CampaignTree(const std::string& key)
        : root(fs::temp_directory_path() / ("tarvic-hazards-" + std::to_string(::getpid()) + "-" + key))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"one\"\n";
        std::istringstream set(ReadFile(content / "LevelSets" / "campaign.xml"));
        std::ofstream one(root / "data" / "LevelSets" / "one.xml");
        std::string record;
        for (std::string line; std::getline(set, line);)
        {
            if (record.empty() && line.rfind("  <Object ", 0) != 0)
            {
                one << line << "\n";
                continue;
            }
            if (line.find("name=\"unlocked\"") == std::string::npos)
                record += line + "\n";
            if (line.rfind("  </Object>", 0) != 0)
                continue;
            if (record.find(">" + key + ".xml<") != std::string::npos)
                one << record;
            record.clear();
        }
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=CampaignLevel" : line) << "\n";
    }
    ~CampaignTree() { fs::remove_all(root); }
    CampaignTree(const CampaignTree&) = delete;
    CampaignTree& operator=(const CampaignTree&) = delete;

    // The recorded drive on a small screen of its own, an object tree every 15 frames; its
    // standard output.
    std::string Play(const std::string& recording, int frames) const
    {
        fs::create_directories(root / "home");
        const std::string game = "HOME='" + (root / "home").string() +
                                 "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                 (root / "data").string() +
                                 "' --fixed-step --draw-every 60 --verbose --input '" + recording +
                                 "' --frames " + std::to_string(frames) + " --dump-objects-every 15 >'" +
                                 (root / "out.txt").string() + "' 2>'" + (root / "err.txt").string() + "'";
        const int status = std::system(OnSmallScreen(game, root.string()).c_str());
        EXPECT_EQ(status, 0) << ReadFile(root / "err.txt");
        return ReadFile(root / "out.txt");
    }

    const fs::path root;
};

// The frame of a recording's last line: the drive's run ends there.
int LastFrame(const std::string& recording)
{
    std::ifstream in(recording);
    int last = -1;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoi(line);
    return last;
}

struct Placed
{
    int id = 0;
    std::string name;
    std::string blueprint;
    double x = 0, y = 0, z = 0;
};

// Every object tree printed from "GO!" until the race time, by frame.
std::vector<std::vector<Placed>> RaceTrees(const std::string& log)
{
    static const std::regex start(R"(\[level\] race start on frame (\d+))");
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^ *object #(\d+) "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::smatch match;
    const int go = std::regex_search(log, match, start) ? std::stoi(match[1]) : -1;
    const size_t finish = log.find("[level] race time");
    std::vector<std::vector<Placed>> trees;
    std::istringstream in(log.substr(0, finish));
    bool racing = false;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
        {
            racing = go > 0 && std::stoi(match[1]) >= go;
            if (racing)
                trees.emplace_back();
        }
        else if (racing && std::regex_search(line, match, object))
            trees.back().push_back({std::stoi(match[1]), match[2], match[3], std::stod(match[4]),
                                    std::stod(match[5]), std::stod(match[6])});
    return trees;
}

class CampaignHazards : public testing::TestWithParam<CampaignLevel>
{
};

// The recorded drive of each campaign level (tests/data/e2e/LEVEL.txt) meets every hazard
// placed along its road: each object of each hazard comes within 25 of the car (beside the road
// in the player's view) at a sampled frame of the race, and what the hazards make as they go
// off appears during the race. The drive still finishes without a death.
TEST_P(CampaignHazards, TheRecordedDriveMeetsEachHazardAndLives)
{
    const CampaignLevel& level = GetParam();
    const CampaignTree tree(level.key);
    const std::string recording = TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(level.key) + ".txt";
    const std::string log = tree.Play(recording, LastFrame(recording));
    EXPECT_EQ(log.find("[car] death"), std::string::npos);
    ASSERT_NE(log.find("[level] race time"), std::string::npos) << "no finish";

    const std::vector<std::vector<Placed>> trees = RaceTrees(log);
    ASSERT_FALSE(trees.empty());
    // The nearest the car came to each hazard object, by object id.
    std::map<int, double> nearest;
    std::map<std::string, int> made;
    for (const std::vector<Placed>& objects : trees)
    {
        const Placed* car = nullptr;
        for (const Placed& object : objects)
            if (object.name == "Car")
                car = &object;
        for (const Placed& object : objects)
        {
            ++made[object.blueprint];
            if (!car)
                continue;
            const double distance = std::hypot(object.x - car->x, object.y - car->y, object.z - car->z);
            if (const auto at = nearest.find(object.id); at == nearest.end() || distance < at->second)
                nearest[object.id] = distance;
        }
    }
    for (const std::string& hazard : level.hazards)
    {
        int found = 0;
        for (const Placed& object : trees.front())
            if (object.blueprint == hazard)
            {
                ++found;
                EXPECT_LT(nearest[object.id], 25.0) << hazard << " #" << object.id << " at " << object.x
                                                    << " " << object.y << " " << object.z;
            }
        EXPECT_GT(found, 0) << "no " << hazard;
    }
    for (const std::string& action : level.actions)
        EXPECT_GT(made[action], 0) << "no " << action << " during the race";
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignHazards, testing::ValuesIn(CampaignLevels),
                         [](const testing::TestParamInfo<CampaignLevel>& info)
                         { return std::string(info.param.key); });

} // namespace
