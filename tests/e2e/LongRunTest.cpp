#include "tests/e2e/SmallScreen.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// One printed object tree: its frame, how many objects it counted and their blueprints.
struct Sample
{
    int frame = 0;
    int count = 0;
    std::set<std::string> blueprints;
};

std::vector<Sample> Samples(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree: (\d+) objects)");
    static const std::regex object(R"re(^ *object #\d+ "[^"]*" blueprint "([^"]*)")re");
    std::vector<Sample> samples;
    std::istringstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            samples.push_back({std::stoi(match[1]), std::stoi(match[2]), {}});
        else if (!samples.empty() && std::regex_search(line, match, object))
            samples.back().blueprints.insert(match[1]);
    return samples;
}

// A data tree around content/ whose Levels/ also holds the gallery of every spawning hazard,
// whose only level set holds it, and whose config starts the game in the campaign's class.
class AllHazardsTree
{
public:
    AllHazardsTree() : root(fs::temp_directory_path() / ("tarvic-long-run-" + std::to_string(::getpid())))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        fs::create_directories(root / "data" / "Levels");
        fs::create_directories(root / "home");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
            fs::create_symlink(entry.path(), root / "data" / "Levels" / entry.path().filename());
        fs::create_symlink(TARVIC_TEST_DATA "/Levels/gallery_all.xml",
                           root / "data" / "Levels" / "gallery_all.xml");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"gallery\"\n";
        std::ofstream(root / "data" / "LevelSets" / "gallery.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">Every hazard that spawns objects.</String>\n"
               "  <Object name=\"Everything Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">gallery_all.xml</String>\n"
               "    <String name=\"img_file\">levelimage_campaign_1.tga</String>\n"
               "    <Integer name=\"music\" value=\"3\" />\n"
               "    <Integer name=\"score_style\" value=\"0\" />\n"
               "  </Object>\n</Object>\n";
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=CampaignLevel" : line) << "\n";
    }
    ~AllHazardsTree() { fs::remove_all(root); }
    AllHazardsTree(const AllHazardsTree&) = delete;
    AllHazardsTree& operator=(const AllHazardsTree&) = delete;

    const fs::path root;
};

constexpr int Go = 282;
constexpr int Minute = 3600;

double MeanCount(const std::vector<Sample>& samples, int from, int to)
{
    std::vector<int> counts;
    for (const Sample& sample : samples)
        if (sample.frame > from && sample.frame <= to)
            counts.push_back(sample.count);
    return counts.empty() ? -1.0 : std::accumulate(counts.begin(), counts.end(), 0.0) / counts.size();
}

// Five minutes of the gallery of every spawning hazard (tests/data/Levels/gallery_all.xml) with
// the gas held from "GO!" (tests/data/e2e/gallery_all.txt), at the fixed step, drawing a frame in
// sixty and printing the object tree once a second. A life lasts a few seconds: the car comes down
// the road into the drop point, the shards, the mortar's mines, the humvees and the barrels, is
// wrecked and comes back at the start, dozens of times. By the end of the first minute every
// spawner has been met several times over, so what the first minute's samples peak at is what
// the hazards and the wrecks can have alive at once; the only thing a later sample may add is a
// coincidence those samples missed, at most one more mortar burst (twenty pieces, the explosion and
// its six sparks: 27 objects). So no later sample counts more than the first minute's peak + 27.
// A leak of one object a life would add some ten a minute: each later minute's mean count stays
// within 10 of the first minute's.
TEST(LongRun, FiveMinutesAmongEverySpawningHazardKeepTheObjectCountFlat)
{
    const AllHazardsTree tree;
    const fs::path out = tree.root / "out.txt";
    const fs::path err = tree.root / "err.txt";
    const std::string game =
        "HOME='" + (tree.root / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 500 '" TARVIC_EXECUTABLE
        "' --data '" +
        (tree.root / "data").string() +
        "' --fixed-step --verbose --input '" TARVIC_TEST_DATA "/e2e/gallery_all.txt' --frames " +
        std::to_string(Go + 5 * Minute) + " --dump-objects-every 60 --draw-every 60 >'" + out.string() +
        "' 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(OnSmallScreen(game, tree.root.string()).c_str()), 0) << ReadFile(err);
    const std::string log = ReadFile(out);
    const std::vector<Sample> samples = Samples(log);
    ASSERT_FALSE(samples.empty()) << log.substr(0, 4000);
    ASSERT_GT(samples.back().frame, Go + 5 * Minute - 60) << "the run ended early";

    // The car kept meeting the spawners: it was wrecked again and again, and after the first
    // minute each kind of spawned object still turns up.
    size_t deaths = 0;
    for (size_t at = log.find("[car] death"); at != std::string::npos; at = log.find("[car] death", at + 1))
        ++deaths;
    EXPECT_GE(deaths, 20u);
    for (const char* spawned : {"drop_block", "ShardShockwave", "MortarMine", "MineExplosion2", "GunHumvee",
                                "spike_barrel", "DeadCar", "Explosion"})
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                [&](const Sample& sample)
                                { return sample.frame > Go + Minute && sample.blueprints.count(spawned); }))
            << spawned << " never seen after the first minute";
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                            [](const Sample& sample)
                            {
                                return sample.frame > Go + Minute &&
                                       std::any_of(sample.blueprints.begin(), sample.blueprints.end(),
                                                   [](const std::string& name)
                                                   { return name.starts_with("spark"); });
                            }))
        << "no sparks after the first minute";

    int firstMinutePeak = 0;
    for (const Sample& sample : samples)
        if (sample.frame > Go && sample.frame <= Go + Minute)
            firstMinutePeak = std::max(firstMinutePeak, sample.count);
    const int bound = firstMinutePeak + 27;
    for (const Sample& sample : samples)
        if (sample.frame > Go + Minute)
        {
            EXPECT_LE(sample.count, bound) << "frame " << sample.frame;
        }
    const double firstMinute = MeanCount(samples, Go, Go + Minute);
    for (int minute = 1; minute < 5; ++minute)
        EXPECT_LE(MeanCount(samples, Go + minute * Minute, Go + (minute + 1) * Minute), firstMinute + 10.0)
            << "minute " << minute + 1;
}

} // namespace
