#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

double Distance(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

struct Object
{
    std::string name;
    std::string blueprint;
    Point at;
};

struct Tree
{
    int frame = 0;
    std::vector<Object> objects;

    std::vector<const Object*> All(const std::string& blueprint) const
    {
        std::vector<const Object*> found;
        for (const Object& object : objects)
            if (object.blueprint == blueprint)
                found.push_back(&object);
        return found;
    }
    std::optional<Point> Car() const
    {
        for (const Object& object : objects)
            if (object.name == "Car")
                return object.at;
        return std::nullopt;
    }
};

// Every object tree that `--dump-objects-every` printed, in frame order, and where in the log
// each starts.
struct Trees
{
    std::vector<Tree> trees;
    std::vector<size_t> starts;
};

Trees ReadTrees(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^ *object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    Trees read;
    std::istringstream in(log);
    std::smatch match;
    size_t at = 0;
    for (std::string line; std::getline(in, line); at += line.size() + 1)
        if (std::regex_search(line, match, header))
        {
            read.trees.push_back({std::stoi(match[1]), {}});
            read.starts.push_back(at);
        }
        else if (!read.trees.empty() && std::regex_search(line, match, object))
            read.trees.back().objects.push_back(
                {match[1], match[2], {std::stod(match[3]), std::stod(match[4]), std::stod(match[5])}});
    return read;
}

// A data tree around content/ whose only level set holds the movers' gallery
// (tests/data/Levels/gallery_movers.xml) as a campaign race, and whose config starts the game
// in the campaign's level class. The gallery keeps only the hazards of one drive: every line
// ending in another drive's comment is left out.
class GalleryTree
{
public:
    explicit GalleryTree(const std::string& drive)
        : root(fs::temp_directory_path() /
               ("tarvic-gallery-movers-" + std::to_string(::getpid()) + "-" + drive))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        fs::create_directories(root / "data" / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
            fs::create_symlink(entry.path(), root / "data" / "Levels" / entry.path().filename());
        std::istringstream gallery(ReadFile(TARVIC_SOURCE_DIR "/tests/data/Levels/gallery_movers.xml"));
        static const std::regex tagged(R"(<!-- (\w+) -->\s*$)");
        std::ofstream level(root / "data" / "Levels" / "gallery_movers.xml");
        std::smatch match;
        for (std::string line; std::getline(gallery, line);)
            if (!std::regex_search(line, match, tagged) || match[1] == drive)
                level << line << "\n";
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"gallery\"\n";
        std::ofstream(root / "data" / "LevelSets" / "gallery.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">The movers.</String>\n"
               "  <Object name=\"Movers Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">gallery_movers.xml</String>\n"
               "    <String name=\"img_file\">levelimage_campaign_1.tga</String>\n"
               "    <Integer name=\"music\" value=\"3\" />\n"
               "    <Integer name=\"score_style\" value=\"1\" />\n"
               "    <Boolean name=\"wings_enabled\" value=\"1\" />\n"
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

    const fs::path root;
};

struct GameRun
{
    std::string log;
    Trees read;

    // The last tree printed before the log line `text`, null when there is none.
    const Tree* Before(const std::string& text) const
    {
        const size_t at = log.find(text);
        const Tree* last = nullptr;
        for (size_t i = 0; i < read.trees.size() && read.starts[i] < at; ++i)
            last = &read.trees[i];
        return at == std::string::npos ? nullptr : last;
    }
};

// `tarvic` on the tree with the gas held from "GO!", printing its object tree every 10 frames
// and drawing every 10th frame and the last, which is kept as build/test-artifacts/gallery_<drive>.png.
GameRun Play(const GalleryTree& tree, const std::string& drive, int frames)
{
    const fs::path home = tree.root / "home";
    fs::create_directories(home);
    std::ofstream(tree.root / "keys.txt") << "283 key_W\n";
    const fs::path out = tree.root / "out.txt";
    const fs::path shot = tree.root / "shot.png";
    const std::string game =
        "LP_NUM_THREADS=2 HOME='" + home.string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= timeout -k 10 300 '" TARVIC_EXECUTABLE "' --data '" +
        (tree.root / "data").string() + "' --fixed-step --draw-every 10 --verbose --input '" +
        (tree.root / "keys.txt").string() + "' --frames " + std::to_string(frames) +
        " --dump-objects-every 10 --screenshot '" + shot.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(OnSmallScreen(game, tree.root.string()).c_str());
    GameRun run{ReadFile(out), {}};
    EXPECT_EQ(status, 0) << run.log.substr(0, 4000);
    run.read = ReadTrees(run.log);
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    EXPECT_TRUE(fs::exists(shot));
    if (fs::exists(shot))
        fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / ("gallery_" + drive + ".png"),
                      fs::copy_options::overwrite_existing);
    return run;
}

double Distance(const Object& object, const Point& point)
{
    return Distance(object.at, point);
}

// The nearest object of the blueprint to the car in the tree; a huge distance when either is
// missing.
double NearestTo(const Tree& tree, const std::string& blueprint)
{
    double nearest = 1e9;
    if (const std::optional<Point> car = tree.Car())
        for (const Object* object : tree.All(blueprint))
            nearest = std::min(nearest, Distance(*object, *car));
    return nearest;
}

// With the gas held from "GO!" (frame 283) the car runs straight up the road at about 30 units
// a second and is wrecked by each drive's hazard, once: a spiked barrel rolled at it from the
// gate at y 110 (its material, cause 2); the blocker's wall, risen 3 high across the road at
// y 100 before the car comes (a crash, cause 3); the side of the train crossing the road at
// y 86 (a crash, cause 3); the pendulum blade swinging across the road at y 80 (its material,
// cause 2), with the crusher block beside it sliding between heights 1 and 4 and the drone
// circling. The last object tree before the death (up to 10 frames, 5 units, earlier) shows the
// car near what wrecked it: the blade by its pivot, 8.5 above the road.
TEST(GalleryMovers, EachMoverActsOnTheCar)
{
    struct Drive
    {
        const char* name;
        int frames;
        int cause;
        const char* wrecker;
        double within;
    };
    const Drive drives[] = {
        {"barrel", 575, 2, "spike_barrel", 6.0},
        {"blocker", 580, 3, "blocker1", 8.0},
        {"train", 552, 3, "choocart", 10.0},
        {"swinger", 542, 2, "SwingerBlade", 12.0},
    };
    for (const Drive& drive : drives)
    {
        SCOPED_TRACE(drive.name);
        const GalleryTree tree(drive.name);
        const GameRun run = Play(tree, drive.name, drive.frames);
        ASSERT_NE(run.log.find("[level] CampaignLevel loads Levels/gallery_movers.xml"), std::string::npos)
            << run.log.substr(0, 4000);
        const std::string death = "[car] death, cause " + std::to_string(drive.cause);
        ASSERT_NE(run.log.find(death), std::string::npos) << "the car was not wrecked as expected";
        EXPECT_EQ(run.log.find("[car] death"), run.log.rfind("[car] death"));
        const Tree* before = run.Before(death);
        ASSERT_NE(before, nullptr);
        EXPECT_GT(before->frame, 283);
        EXPECT_LT(NearestTo(*before, drive.wrecker), drive.within) << "frame " << before->frame;
        EXPECT_EQ(run.log.find("warning in function TrainLogic"), std::string::npos);
        EXPECT_EQ(run.log.find("warning in function BlockerLogic"), std::string::npos);
        EXPECT_EQ(run.log.find("warning in function BarrelSpawnerLogic"), std::string::npos);

        const std::string name = drive.name;
        if (name == "blocker")
        {
            // Risen to its full height: its centre 2.5 x 0.6 above the marker at 0.02.
            const std::vector<const Object*> block = before->All("blocker1");
            ASSERT_EQ(block.size(), 1u);
            EXPECT_NEAR(block[0]->at.z, 1.52, 0.01);
        }
        if (name == "train")
        {
            // Crossing: the engine runs on along the loop while the car is wrecked.
            const Tree& last = run.read.trees.back();
            ASSERT_EQ(before->All("choochoo").size(), 1u);
            ASSERT_EQ(last.All("choochoo").size(), 1u);
            EXPECT_GT(Distance(*last.All("choochoo")[0], before->All("choochoo")[0]->at), 1.0);
            EXPECT_EQ(last.All("Railroad").size(), 30u);
        }
        if (name == "swinger")
        {
            double low = 1e9, high = -1e9;
            for (const Tree& sample : run.read.trees)
                for (const Object* block : sample.All("SliderBlock"))
                {
                    low = std::min(low, block->at.z);
                    high = std::max(high, block->at.z);
                }
            EXPECT_NEAR(low, 1.0, 0.2);
            EXPECT_NEAR(high, 4.0, 0.2);
            const std::vector<const Object*> drone = before->All("Drone");
            ASSERT_EQ(drone.size(), 1u);
            EXPECT_GT(Distance(*drone[0], Point{-14, 70, 7}), 1.0);
        }
    }
}

} // namespace
