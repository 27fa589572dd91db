#include "tests/e2e/SmallScreen.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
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

struct Point
{
    double x = 0, y = 0, z = 0;
};

// A line of the log with where the car stood at the last object tree printed before it.
struct Event
{
    std::string line;
    int treeFrame = 0;
    Point car;
};

struct Tree
{
    int frame = 0;
    std::optional<Point> car;
    std::vector<std::string> blueprints;

    int Count(const std::string& blueprint) const
    {
        int n = 0;
        for (const std::string& name : blueprints)
            n += name == blueprint;
        return n;
    }
};

struct GameLog
{
    std::vector<Tree> trees;
    std::vector<Event> events;

    // The events whose line holds `text`, in order.
    std::vector<Event> Find(const std::string& text) const
    {
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.line.find(text) != std::string::npos)
                found.push_back(event);
        return found;
    }
};

// The object trees that `--dump-objects-every` printed and the car's and hazards' log lines.
GameLog Read(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^ *object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    GameLog result;
    std::istringstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            result.trees.push_back({std::stoi(match[1]), std::nullopt, {}});
        else if (!result.trees.empty() && std::regex_search(line, match, object))
        {
            Tree& tree = result.trees.back();
            tree.blueprints.push_back(match[2]);
            if (match[1] == "Car")
                tree.car = Point{std::stod(match[3]), std::stod(match[4]), std::stod(match[5])};
        }
        else if (line.rfind("[hazard]", 0) == 0 || line.rfind("[car] death", 0) == 0)
        {
            Event event{line, 0, {}};
            for (auto tree = result.trees.rbegin(); tree != result.trees.rend(); ++tree)
                if (tree->car)
                {
                    event.treeFrame = tree->frame;
                    event.car = *tree->car;
                    break;
                }
            result.events.push_back(event);
        }
    return result;
}

double Number(const std::string& line, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stod(match[1]) : -1.0;
}

// A data tree around content/ whose only level set holds the gallery as a campaign race, and
// whose config/tarvic.ini, copied from the game's, starts the game in the campaign class.
class GalleryTree
{
public:
    GalleryTree() : root(fs::temp_directory_path() / ("tarvic-gallery-lasers-" + std::to_string(::getpid())))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        fs::create_directories(root / "data" / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
            fs::create_symlink(entry.path(), root / "data" / "Levels" / entry.path().filename());
        fs::create_symlink(TARVIC_TEST_DATA "/Levels/gallery_lasers.xml",
                           root / "data" / "Levels" / "gallery_lasers.xml");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"one\"\n";
        std::ofstream(root / "data" / "LevelSets" / "one.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">The lasers group's hazards.</String>\n"
               "  <Object name=\"Lasers Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">gallery_lasers.xml</String>\n"
               "    <String name=\"img_file\">levelimage_campaign_1.tga</String>\n"
               "    <Integer name=\"music\" value=\"3\" />\n"
               "    <Integer name=\"score_style\" value=\"1\" />\n"
               "  </Object>\n</Object>\n";
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=CampaignLevel" : line) << "\n";
    }
    ~GalleryTree() { fs::remove_all(root); }
    GalleryTree(const GalleryTree&) = delete;
    GalleryTree& operator=(const GalleryTree&) = delete;

    // The recorded drive for that many frames, in a folder of its own on a small screen of its
    // own; its standard output. With a `picture` name the last frame is kept as
    // gallery_<picture>.png among the test artifacts.
    std::string Play(const std::string& run, int frames, const std::string& picture = "") const
    {
        const fs::path folder = root / run;
        fs::create_directories(folder / "home");
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const fs::path shot = folder / "shot.png";
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (root / "data").string() + "' --fixed-step --draw-every " + (picture.empty() ? "60" : "10") +
            " --verbose --input '" TARVIC_TEST_DATA "/e2e/gallery_lasers.txt' --frames " +
            std::to_string(frames) + " --dump-objects-every 10" +
            (picture.empty() ? "" : " --screenshot '" + shot.string() + "'") + " >'" + out.string() +
            "' 2>'" + err.string() + "'";
        const int status = std::system(OnSmallScreen(game, folder.string()).c_str());
        EXPECT_EQ(status, 0) << game << "\n" << ReadFile(err).substr(0, 4000);
        const std::string errors = ReadFile(err);
        for (const char* fault : {"no blueprint", "has no rigid body", "clamped", "raised"})
            EXPECT_EQ(errors.find(fault), std::string::npos) << errors.substr(0, 4000);
        if (!picture.empty())
        {
            fs::create_directories(TARVIC_ARTIFACT_DIR);
            EXPECT_TRUE(fs::exists(shot)) << picture;
            if (fs::exists(shot))
                fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / ("gallery_" + picture + ".png"),
                              fs::copy_options::overwrite_existing);
        }
        return ReadFile(out);
    }

    const fs::path root;
};

// One recorded drive through the gallery in three lives: boosted hot onto the cooling pad,
// which takes heat away, and on into the firing laser gate, whose beam overheats the car
// (death cause 4); back at the start, into the static saw's blade (cause 2, the blade's
// deadly material); back again, onto the flipper, which throws the car high into the air.
// Short runs of the same drive keep a picture of each moment.
TEST(GalleryLasers, TheCarIsCooledHeatedToAWreckCutAndThrownByTheHazards)
{
    const GalleryTree tree;
    const struct
    {
        const char* name;
        int frames;
    } pictures[] = {{"cooling_pad", 372}, {"laser_gate", 416}, {"saw", 714}, {"flipper", 1030}};
    std::vector<std::future<std::string>> shots;
    for (const auto& picture : pictures)
        shots.push_back(std::async(std::launch::async, [&tree, picture]
                                   { return tree.Play(picture.name, picture.frames, picture.name); }));
    const GameLog log = Read(tree.Play("drive", 1100));
    for (std::future<std::string>& shot : shots)
        shot.get();

    // Every piece the hazards make stands in the level: five gate beams and six sweeping ones,
    // fifteen lasers on the wheel and one alone with a dot each, the swinging saw's strip.
    ASSERT_FALSE(log.trees.empty());
    const Tree& first = log.trees.front();
    EXPECT_EQ(first.Count("laser"), 11);
    EXPECT_EQ(first.Count("SingleLaser"), 16);
    EXPECT_EQ(first.Count("LaserDot"), 16);
    EXPECT_EQ(first.Count("saw_path"), 1);

    const std::regex heatAt(R"(at heat ([0-9.]+))");
    const std::vector<Event> padOn = log.Find("[hazard] cooling pad: the car comes on");
    const std::vector<Event> padOff = log.Find("[hazard] cooling pad: the car leaves");
    ASSERT_FALSE(padOn.empty());
    ASSERT_FALSE(padOff.empty());
    EXPECT_GT(Number(padOn[0].line, heatAt), 1.0) << padOn[0].line;
    EXPECT_LT(Number(padOff[0].line, heatAt), Number(padOn[0].line, heatAt) - 1.0) << padOff[0].line;

    const std::vector<Event> deaths = log.Find("[car] death");
    ASSERT_GE(deaths.size(), 2u);
    // The gate at (0, 50) hangs its beams 2.6 deep; heat 50 is the car's most.
    EXPECT_EQ(deaths[0].line, "[car] death, cause 4");
    EXPECT_NEAR(deaths[0].car.x, 0.0, 1.0);
    EXPECT_NEAR(deaths[0].car.y, 47.0, 6.0);
    const std::vector<Event> gateHits = log.Find("[hazard] laser gate:");
    ASSERT_FALSE(gateHits.empty());
    EXPECT_GE(Number(gateHits[0].line, std::regex(R"(heat ([0-9.]+))")), 50.0) << gateHits[0].line;
    EXPECT_EQ(gateHits[0].treeFrame, deaths[0].treeFrame);

    // The blade at (10, 45) is 1.7 across; the car is on the ground, not fallen off the world.
    EXPECT_EQ(deaths[1].line, "[car] death, cause 2");
    EXPECT_NEAR(deaths[1].car.x, 8.0, 2.5);
    EXPECT_NEAR(deaths[1].car.y, 41.0, 6.0);
    EXPECT_GT(deaths[1].car.z, 0.3);

    // The plate at (-10, 40) throws the car at 20 for 0.1 s: it rises well above 5.
    const std::vector<Event> launches = log.Find("[hazard] flipper launches");
    ASSERT_FALSE(launches.empty());
    EXPECT_GT(launches[0].treeFrame, deaths[1].treeFrame);
    EXPECT_NEAR(launches[0].car.x, -9.0, 2.0);
    EXPECT_NEAR(launches[0].car.y, 37.0, 4.0);
    double highest = 0.0;
    for (const Tree& sample : log.trees)
        if (sample.car && sample.frame > launches[0].treeFrame && sample.frame <= launches[0].treeFrame + 60)
            highest = std::max(highest, sample.car->z);
    EXPECT_GT(highest, 5.0);
    EXPECT_EQ(deaths.size(), 2u);
}

} // namespace
