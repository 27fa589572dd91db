#include "tests/e2e/SmallScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <stb_image.h>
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

// One object of a printed object tree.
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

    std::optional<Point> Find(const std::string& blueprint) const
    {
        for (const Object& object : objects)
            if (object.blueprint == blueprint)
                return object.at;
        return std::nullopt;
    }
    std::optional<Point> Car() const
    {
        for (const Object& object : objects)
            if (object.name == "Car")
                return object.at;
        return std::nullopt;
    }
};

// Every object tree that `--dump-objects-every` printed, in frame order.
std::vector<Tree> Trees(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^ *object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<Tree> trees;
    std::istringstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            trees.push_back({std::stoi(match[1]), {}});
        else if (!trees.empty() && std::regex_search(line, match, object))
            trees.back().objects.push_back(
                {match[1], match[2], {std::stod(match[3]), std::stod(match[4]), std::stod(match[5])}});
    return trees;
}

int Count(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The first tree that holds an object of the blueprint, or null.
const Tree* FirstWith(const std::vector<Tree>& trees, const std::string& blueprint)
{
    for (const Tree& tree : trees)
        if (tree.Find(blueprint))
            return &tree;
    return nullptr;
}

// A data tree around content/ whose only level set holds the mines gallery
// (tests/data/Levels/gallery_mines.xml, with every line naming `without` left out) and whose
// config/tarvic.ini starts the game in the campaign's level class, as a player starting it.
class GalleryTree
{
public:
    GalleryTree(const std::string& name, const std::string& without)
        : root(fs::temp_directory_path() / ("tarvic-gallery-" + std::to_string(::getpid()) + "-" + name))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        fs::create_directories(root / "data" / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
            fs::create_symlink(entry.path(), root / "data" / "Levels" / entry.path().filename());
        std::istringstream level(ReadFile(TARVIC_TEST_DATA "/Levels/gallery_mines.xml"));
        std::ofstream gallery(root / "data" / "Levels" / "gallery_mines.xml");
        for (std::string line; std::getline(level, line);)
            if (without.empty() || line.find(without) == std::string::npos)
                gallery << line << "\n";
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"one\"\n";
        std::ofstream(root / "data" / "LevelSets" / "one.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">Mines and mortars.</String>\n"
               "  <Object name=\"Mines Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">gallery_mines.xml</String>\n"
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

    // One run with gas held from the first frame, on a small screen of its own, keeping its last
    // frame as the picture; its standard output.
    std::string Play(int frames, const fs::path& picture) const
    {
        const fs::path gas = root / "gas.txt";
        std::ofstream(gas) << "1 key_W\n";
        fs::create_directories(root / "home");
        fs::remove(picture);
        const std::string game =
            "HOME='" + (root / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" + (root / "data").string() +
            "' --fixed-step --draw-every 10 --verbose --input '" + gas.string() + "' --frames " +
            std::to_string(frames) + " --dump-objects-every 2 --screenshot '" + picture.string() + "' >'" +
            (root / "out.txt").string() + "' 2>'" + (root / "err.txt").string() + "'";
        const int status = std::system(OnSmallScreen(game, root.string()).c_str());
        EXPECT_EQ(status, 0) << ReadFile(root / "err.txt");
        return ReadFile(root / "out.txt");
    }
    std::string Errors() const { return ReadFile(root / "err.txt"); }

    const fs::path root;
};

// How many pixels of the picture are fire: bright, red over blue.
int FirePixels(const fs::path& picture)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(picture.string().c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int fire = 0;
    for (int i = 0; i < width * height; ++i)
    {
        const unsigned char* p = pixels + i * 3;
        fire += p[0] > 200 && p[1] > 90 && p[2] < 0.6 * p[0];
    }
    stbi_image_free(pixels);
    return fire;
}

// Whether the car's death stands in the log between the two trees: it died as the hazard
// blew up.
bool DiedBetween(const std::string& log, const Tree& before, const Tree& after)
{
    const size_t from = log.find("After frame " + std::to_string(before.frame) + ":");
    const size_t to = log.find("After frame " + std::to_string(after.frame) + ":");
    const size_t death = log.find("[car] death");
    return from != std::string::npos && to != std::string::npos && from < death && death < to;
}

const Point MinePlace{0, 60, 1.8};
const Point GunPlace{0, 150, 1.2};

// Two runs side by side, gas held from the start of the gallery.
//
// The whole gallery: the air mine floating over the road at y 60 comes off its place to meet
// the car; the car dies of its deadly shell (death cause 2) right at it and the mine goes,
// leaving its explosion by the wreck. The picture (build/test-artifacts/gallery_airmine.png)
// shows the fireball over the wreck.
//
// The gallery without the mine: the car reaches the mortar on the road at y 150, which faces
// it. The gun fires one shell as the car comes within 25; the shell flies at the car and kills
// it (death cause 2), blowing up as "MineExplosion2" and its twenty pieces by the car. The picture
// (build/test-artifacts/gallery_mortar.png) shows the blast in front of the wreck.
TEST(GalleryMines, TheAirMineBlowsUpOnTheCarAndTheMortarFiresAtIt)
{
    const GalleryTree mineTree("airmine", "");
    const GalleryTree mortarTree("mortar", "AirMineParent");
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const fs::path minePicture = TARVIC_ARTIFACT_DIR "/gallery_airmine.png";
    const fs::path mortarPicture = TARVIC_ARTIFACT_DIR "/gallery_mortar.png";
    std::future<std::string> mortarRun =
        std::async(std::launch::async, [&] { return mortarTree.Play(655, mortarPicture); });
    const std::string mineLog = mineTree.Play(500, minePicture);
    const std::string mortarLog = mortarRun.get();

    {
        SCOPED_TRACE("air mine");
        const std::string& log = mineLog;
        ASSERT_NE(log.find("[level] race start"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(Count(log, "[car] death, cause 2"), 1);
        EXPECT_EQ(Count(log, "[car] death"), 1);
        const std::vector<Tree> trees = Trees(log);
        const Tree* blast = FirstWith(trees, "MineExplosion");
        ASSERT_NE(blast, nullptr) << "the mine never blew up";
        ASSERT_NE(blast, &trees.front());
        const Tree& before = *(blast - 1);
        ASSERT_TRUE(before.Find("AirMine") && before.Car());
        EXPECT_LT(Distance(*before.Find("AirMine"), *before.Car()), 4.0);
        EXPECT_TRUE(DiedBetween(log, before, *blast));
        EXPECT_FALSE(blast->Find("AirMine"));
        EXPECT_LT(Distance(*blast->Find("MineExplosion"), MinePlace), 8.0);
        // Until the car came near, the mine bobbed at its place: 0.6 either way of a point up to 0.6
        // off it, as its bob starts at a random phase.
        for (const Tree& tree : trees)
        {
            const std::optional<Point> mine = tree.Find("AirMine");
            if (tree.frame < before.frame - 60 && mine)
            {
                EXPECT_LT(Distance(*mine, MinePlace), 1.5) << "frame " << tree.frame;
            }
        }
        EXPECT_EQ(Count(mineTree.Errors(), "not registered"), 0) << mineTree.Errors();
        EXPECT_GT(FirePixels(minePicture), 100) << minePicture;
    }
    {
        SCOPED_TRACE("mortar");
        const std::string& log = mortarLog;
        ASSERT_NE(log.find("[level] race start"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(Count(log, "[car] death, cause 2"), 1);
        const std::vector<Tree> trees = Trees(log);
        const Tree* fired = FirstWith(trees, "MortarMine");
        ASSERT_NE(fired, nullptr) << "the mortar never fired";
        ASSERT_NE(fired, &trees.front());
        ASSERT_TRUE(fired->Car() && (fired - 1)->Car());
        EXPECT_LT(Distance(*fired->Car(), GunPlace), 26.0);
        EXPECT_GT(Distance(*(fired - 1)->Car(), GunPlace), 24.0);
        EXPECT_LT(Distance(*fired->Find("MortarMine"), GunPlace), 2.0);
        int shells = 0;
        for (const Tree& tree : trees)
        {
            int here = 0;
            for (const Object& object : tree.objects)
                here += object.blueprint == "MortarMine";
            shells = std::max(shells, here);
        }
        EXPECT_EQ(shells, 1);
        const Tree* blast = FirstWith(trees, "MineExplosion2");
        ASSERT_NE(blast, nullptr) << "the shell never blew up";
        const Tree& before = *(blast - 1);
        ASSERT_TRUE(before.Car() && before.Find("MortarMine"));
        // Two frames apart the shell and the car close by about 4 at their speeds.
        EXPECT_LT(Distance(*before.Find("MortarMine"), *before.Car()), 8.0);
        EXPECT_TRUE(DiedBetween(log, before, *blast));
        ASSERT_TRUE(blast->Find("DeadCar"));
        EXPECT_LT(Distance(*blast->Find("MineExplosion2"), *blast->Find("DeadCar")), 8.0);
        int pieces = 0;
        for (const Object& object : blast->objects)
            pieces += object.blueprint.rfind("mineGib", 0) == 0;
        EXPECT_EQ(pieces, 20);
        EXPECT_GT(FirePixels(mortarPicture), 100) << mortarPicture;
    }
}

} // namespace
