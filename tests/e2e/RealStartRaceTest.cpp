#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct RaceLevel
{
    const char* key;
    // The shipped level set that holds it and the level class its record starts.
    const char* setFile;
    const char* modeClass;
};

const RaceLevel RaceLevels[] = {
    {"campaign_1", "campaign", "CampaignLevel"}, {"campaign_2", "campaign", "CampaignLevel"},
    {"campaign_3", "campaign", "CampaignLevel"}, {"challenge_1", "challenges", "ChallengeLevel"},
    {"tutorial_1", "tutorial", "TutorialLevel"}, {"stunt_1", "stunts", "StuntLevel"},
};

// Test names and messages show the level's key.
void PrintTo(const RaceLevel& level, std::ostream* out)
{
    *out << level.key;
}

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The shipped set file with only the level's record left (unlocked), so that the set starts
// at it: the game's own record, music and scoring.
std::string SetWithOnly(const std::string& setText, const std::string& key)
{
    std::istringstream in(setText);
    std::string out, block;
    bool inRecord = false;
    for (std::string line; std::getline(in, line);)
    {
        if (!inRecord && line.rfind("  <Object ", 0) == 0)
            inRecord = true;
        if (!inRecord)
        {
            out += line + "\n";
            continue;
        }
        block += line + "\n";
        if (line.rfind("  </Object>", 0) != 0)
            continue;
        if (block.find(">" + key + ".xml<") != std::string::npos)
        {
            const std::string locked = "<Boolean name=\"unlocked\" value=\"0\" />";
            if (const size_t at = block.find(locked); at != std::string::npos)
                block.erase(at, locked.size());
            out += block;
        }
        block.clear();
        inRecord = false;
    }
    return out;
}

// A data tree around content/ whose only level set holds the one level and whose
// config/tarvic.ini, copied from the game's, starts the game in the level's class.
class RaceTree
{
public:
    explicit RaceTree(const RaceLevel& level)
        : root(fs::temp_directory_path() / ("tarvic-e2e-" + std::to_string(::getpid()) + "-" + level.key))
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
        std::ofstream(root / "data" / "LevelSets" / "one.xml") << SetWithOnly(
            ReadFile(content / "LevelSets" / (std::string(level.setFile) + ".xml")), level.key);
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? std::string("InitialLevel=") + level.modeClass
                                                        : line)
                << "\n";
    }
    ~RaceTree() { fs::remove_all(root); }
    RaceTree(const RaceTree&) = delete;
    RaceTree& operator=(const RaceTree&) = delete;

    // One run of the game with its own user folders, named by `run`; its standard output.
    std::string Play(const std::string& run, const std::string& recording, int frames, int dumpEvery) const
    {
        const fs::path home = root / ("home-" + run);
        fs::create_directories(home);
        const fs::path out = root / ("out-" + run + ".txt");
        const std::string command =
            "HOME='" + home.string() + "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
            (root / "data").string() + "' --fixed-step --verbose --input '" + recording + "' --frames " +
            std::to_string(frames) + " --dump-objects-every " + std::to_string(dumpEvery) + " >'" +
            out.string() + "' 2>'" + (root / ("err-" + run + ".txt")).string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << ReadFile(root / ("err-" + run + ".txt"));
        return ReadFile(out);
    }

    const fs::path root;
};

struct Sample
{
    int frame = 0;
    bool hasCar = false;
    bool hasCamera = false;
    double carX = 0, carY = 0, carZ = 0;
    double cameraX = 0, cameraY = 0, cameraZ = 0;
    double Distance() const { return std::hypot(carX - cameraX, carY - cameraY, carZ - cameraZ); }
};

// The positions of "Car" and "Car Camera" in every object tree the run printed.
std::vector<Sample> Samples(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^object #\d+ "(Car|Car Camera)" blueprint "[^"]*" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<Sample> samples;
    std::istringstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            samples.push_back({std::stoi(match[1])});
        else if (!samples.empty() && std::regex_search(line, match, object))
        {
            Sample& sample = samples.back();
            const double x = std::stod(match[2]), y = std::stod(match[3]), z = std::stod(match[4]);
            if (match[1] == "Car")
            {
                sample.hasCar = true;
                sample.carX = x, sample.carY = y, sample.carZ = z;
            }
            else
            {
                sample.hasCamera = true;
                sample.cameraX = x, sample.cameraY = y, sample.cameraZ = z;
            }
        }
    return samples;
}

// The frame on which "GO!" started the race, -1 when it never did.
int RaceStartFrame(const std::string& log)
{
    static const std::regex start(R"(\[level\] race start on frame (\d+))");
    std::smatch match;
    return std::regex_search(log, match, start) ? std::stoi(match[1]) : -1;
}

class RealStartRace : public testing::TestWithParam<RaceLevel>
{
};

// Started in the level's own class with gas held from the first frame, the car leaves the
// start with the chase camera behind it: from "GO!" on, every sampled frame shows "Car
// Camera" within a chase distance of "Car", and 7 s after "GO!" within 30 units.
TEST_P(RealStartRace, TheChaseCameraFollowsTheCarFromGo)
{
    const RaceTree tree(GetParam());
    const fs::path gas = tree.root / "gas.txt";
    std::ofstream(gas) << "1 key_W\n";
    // The countdown lasts about 4.6 s from the level's entry; then 7 s of racing.
    const std::string log = tree.Play("gas", gas.string(), 760, 20);
    const int go = RaceStartFrame(log);
    ASSERT_GT(go, 0) << log.substr(0, 4000);
    const std::vector<Sample> samples = Samples(log);
    bool sevenSeconds = false;
    for (const Sample& sample : samples)
    {
        if (sample.frame < go)
            continue;
        ASSERT_TRUE(sample.hasCar && sample.hasCamera) << "frame " << sample.frame;
        EXPECT_LT(sample.Distance(), 30.0) << "frame " << sample.frame << " (GO! on frame " << go << ")";
        sevenSeconds = sevenSeconds || sample.frame >= go + 7 * 60;
    }
    EXPECT_TRUE(sevenSeconds) << "no sample 7 s after GO! on frame " << go;
}

INSTANTIATE_TEST_SUITE_P(Levels, RealStartRace, testing::ValuesIn(RaceLevels),
                         [](const testing::TestParamInfo<RaceLevel>& info)
                         { return std::string(info.param.key); });

} // namespace
