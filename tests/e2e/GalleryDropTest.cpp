#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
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

struct Place
{
    std::string blueprint;
    double x = 0, y = 0, z = 0;
};

// What the log shows of one frame's object tree: every object's blueprint and place, and the
// car's ("Car").
struct Dump
{
    int frame = 0;
    std::vector<Place> objects;
    Place car;

    std::vector<Place> All(const std::string& blueprint) const
    {
        std::vector<Place> found;
        for (const Place& place : objects)
            if (place.blueprint == blueprint)
                found.push_back(place);
        return found;
    }
};

// A death the car reported: its cause and the frame whose object tree came last before it.
struct Death
{
    int cause = 0;
    int after = 0;
};

struct Drive
{
    std::vector<Dump> dumps;
    std::vector<Death> deaths;

    const Dump* At(int frame) const
    {
        for (const Dump& dump : dumps)
            if (dump.frame == frame)
                return &dump;
        return nullptr;
    }
};

Drive Read(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^ *object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    static const std::regex death(R"(\[car\] death, cause (\d+))");
    Drive run;
    std::istringstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            run.dumps.push_back({std::stoi(match[1]), {}, {}});
        else if (std::regex_search(line, match, death))
            run.deaths.push_back({std::stoi(match[1]), run.dumps.empty() ? 0 : run.dumps.back().frame});
        else if (!run.dumps.empty() && std::regex_search(line, match, object))
        {
            const Place place{match[2], std::stod(match[3]), std::stod(match[4]), std::stod(match[5])};
            run.dumps.back().objects.push_back(place);
            if (match[1] == "Car")
                run.dumps.back().car = place;
        }
    return run;
}

double Apart(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A data tree around content/ whose Levels/ also holds the gallery level, whose only level set
// holds it, and whose config starts the game in the campaign's level class.
class GalleryTree
{
public:
    GalleryTree() : root(fs::temp_directory_path() / ("tarvic-gallery-drop-" + std::to_string(::getpid())))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        fs::create_directories(root / "data" / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
            fs::create_symlink(entry.path(), root / "data" / "Levels" / entry.path().filename());
        fs::create_symlink(TARVIC_TEST_DATA "/Levels/gallery_drop.xml",
                           root / "data" / "Levels" / "gallery_drop.xml");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"gallery\"\n";
        std::ofstream(root / "data" / "LevelSets" / "gallery.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">The drop hazards.</String>\n"
               "  <Object name=\"Drop Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">gallery_drop.xml</String>\n"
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
    ~GalleryTree() { fs::remove_all(root); }
    GalleryTree(const GalleryTree&) = delete;
    GalleryTree& operator=(const GalleryTree&) = delete;

    // The recorded drive for that many frames, on a small screen of its own, with its own user
    // folders named by `run`; its standard output. With a picture name, a frame in ten is
    // drawn and the last is kept as build/test-artifacts/gallery_NAME.png.
    std::string Play(const std::string& run, int frames, const std::string& picture = "") const
    {
        const fs::path folder = root / run;
        fs::create_directories(folder / "home");
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const fs::path shot = fs::path(TARVIC_ARTIFACT_DIR) / ("gallery_" + picture + ".png");
        std::string options = "--draw-every 60";
        if (!picture.empty())
        {
            fs::create_directories(TARVIC_ARTIFACT_DIR);
            fs::remove(shot);
            options = "--draw-every 10 --screenshot '" + shot.string() + "'";
        }
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (root / "data").string() +
            "' --fixed-step --verbose --input '" TARVIC_TEST_DATA "/e2e/gallery_drop.txt' --frames " +
            std::to_string(frames) + " --dump-objects-every 10 " + options + " >'" + out.string() + "' 2>'" +
            err.string() + "'";
        const int status = std::system(OnSmallScreen(game, folder.string()).c_str());
        EXPECT_EQ(status, 0) << ReadFile(err);
        if (!picture.empty())
        {
            EXPECT_TRUE(fs::exists(shot)) << shot;
        }
        return ReadFile(out);
    }

    const fs::path root;
};

// Driven through the gallery (tests/data/e2e/gallery_drop.txt), the car is wrecked three times,
// each time by the hazard it stopped at, each a deadly touch (cause 2): under the stomper at
// (0, 40) its foot comes down on it; on the drop point at (0, 75) the block lands on it, 1.5
// above the point, with its shockwave; near the shard building a shard lands at it, marked on
// the ground first and ending in a shockwave at the car. A picture of the moment before each
// wreck is kept in build/test-artifacts/: gallery_stomper.png (the foot, lit red from below,
// coming down over the car), gallery_dropship.png (the block just over the car) and
// gallery_shard.png (a red shard diving at the car among the red rings of its markers).
TEST(GalleryDrop, EachHazardWrecksTheCarThatStopsAtIt)
{
    const GalleryTree tree;
    std::vector<std::future<std::string>> pictures;
    for (const auto& [name, frames] :
         {std::pair<const char*, int>{"stomper", 530}, {"dropship", 1092}, {"shard", 1522}})
        pictures.push_back(
            std::async(std::launch::async, [&tree, name, frames] { return tree.Play(name, frames, name); }));
    const std::string log = tree.Play("drive", 1560);
    for (std::future<std::string>& picture : pictures)
        picture.wait();

    const Drive run = Read(log);
    ASSERT_EQ(run.deaths.size(), 3u) << log.substr(0, 4000);
    for (const Death& death : run.deaths)
        EXPECT_EQ(death.cause, 2) << "after frame " << death.after;

    // The stomper: the car stood under the foot, which was down on the road 10 frames on.
    const Dump* before = run.At(run.deaths[0].after);
    const Dump* later = run.At(run.deaths[0].after + 10);
    ASSERT_TRUE(before && later);
    EXPECT_LT(Apart(before->car, {"", 0.0, 40.0, 0.0}), 3.0) << before->car.y;
    ASSERT_EQ(later->All("stomper_foot").size(), 1u);
    EXPECT_LT(later->All("stomper_foot")[0].z, 3.0);

    // The drop ship: the car stood on the point, where the block lay 1.5 up after the landing,
    // its shockwave at the point.
    before = run.At(run.deaths[1].after);
    later = run.At(run.deaths[1].after + 10);
    ASSERT_TRUE(before && later);
    EXPECT_LT(Apart(before->car, {"", 0.0, 75.0, 0.0}), 3.0) << before->car.y;
    ASSERT_EQ(later->All("drop_block").size(), 1u);
    const Place block = later->All("drop_block")[0];
    EXPECT_NEAR(block.x, 0.0, 0.01);
    EXPECT_NEAR(block.z, 1.5, 0.01);
    EXPECT_LT(std::fabs(block.y - 75.0), 1.0);
    ASSERT_FALSE(later->All("ShardShockwave").empty());

    // The shard building: markers stood by the car before the wreck, and within half a second a
    // shard's shockwave went off within 3 of where the car stood.
    before = run.At(run.deaths[2].after);
    ASSERT_NE(before, nullptr);
    ASSERT_FALSE(before->All("ShardTarget").empty());
    for (const Place& marker : before->All("ShardTarget"))
        EXPECT_LT(Apart(marker, before->car), 4.0);
    bool shockwaveAtCar = false;
    for (int frame = before->frame + 10; frame <= before->frame + 30; frame += 10)
        if (const Dump* dump = run.At(frame))
            for (const Place& wave : dump->All("ShardShockwave"))
                shockwaveAtCar = shockwaveAtCar || Apart(wave, before->car) < 3.0;
    EXPECT_TRUE(shockwaveAtCar);
}

} // namespace
