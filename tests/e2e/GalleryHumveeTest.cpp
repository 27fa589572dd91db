#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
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

// A data tree around content/ whose only level set holds the humvee gallery
// (tests/data/Levels/gallery_humvee.xml, reached from the Levels folder) as a campaign race,
// and whose config/tarvic.ini, copied from the game's, starts the game in CampaignLevel.
class GalleryTree
{
public:
    GalleryTree() : root(fs::temp_directory_path() / ("tarvic-gallery-humvee-" + std::to_string(::getpid())))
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
        std::ofstream(root / "data" / "LevelSets" / "one.xml")
            << "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">The gun humvee.</String>\n"
               "  <Object name=\"Humvee Gallery\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">../../tests/data/Levels/gallery_humvee.xml</String>\n"
               "    <String name=\"img_file\">levelimage_campaign_1.tga</String>\n"
               "    <Integer name=\"music\" value=\"3\" />\n"
               "    <Integer name=\"score_style\" value=\"1\" />\n"
               "  </Object>\n</Object>\n";
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? std::string("InitialLevel=CampaignLevel") : line)
                << "\n";
    }
    ~GalleryTree() { fs::remove_all(root); }
    GalleryTree(const GalleryTree&) = delete;
    GalleryTree& operator=(const GalleryTree&) = delete;

    // One run of the recorded drive for that many frames with its own user folders, on a small
    // screen of its own; its standard output. With a picture name, a frame in ten is drawn and
    // the last is kept as build/test-artifacts/gallery_humvee_<picture>.png.
    std::string Play(const std::string& run, int frames, int dumpEvery, const std::string& picture = "") const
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
            " --verbose --input '" TARVIC_SOURCE_DIR "/tests/data/e2e/gallery_humvee.txt' --frames " +
            std::to_string(frames) + " --dump-objects-every " + std::to_string(dumpEvery) +
            (picture.empty() ? "" : " --screenshot '" + shot.string() + "'") + " >'" + out.string() +
            "' 2>'" + err.string() + "'";
        const int status = std::system(OnSmallScreen(game, folder.string()).c_str());
        EXPECT_EQ(status, 0) << ReadFile(err);
        if (!picture.empty())
        {
            fs::create_directories(TARVIC_ARTIFACT_DIR);
            EXPECT_TRUE(fs::exists(shot)) << picture;
            if (fs::exists(shot))
                fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / ("gallery_humvee_" + picture + ".png"),
                              fs::copy_options::overwrite_existing);
        }
        return ReadFile(out);
    }

    const fs::path root;
};

struct Thing
{
    std::string blueprint;
    double x = 0, y = 0, z = 0;
    double DistanceTo(const Thing& other) const { return std::hypot(x - other.x, y - other.y, z - other.z); }
};

// One printed object tree: the car and the top-level objects of the humvee group.
struct Dump
{
    int frame = 0;
    size_t at = 0;
    bool hasCar = false;
    Thing car;
    std::vector<Thing> things;
    std::vector<Thing> Of(const std::string& blueprint) const
    {
        std::vector<Thing> found;
        for (const Thing& thing : things)
            if (thing.blueprint == blueprint)
                found.push_back(thing);
        return found;
    }
};

std::vector<Dump> Dumps(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<Dump> dumps;
    std::istringstream in(log);
    std::smatch match;
    size_t at = 0;
    for (std::string line; std::getline(in, line); at += line.size() + 1)
        if (std::regex_search(line, match, header))
        {
            Dump& dump = dumps.emplace_back();
            dump.frame = std::stoi(match[1]);
            dump.at = at;
        }
        else if (!dumps.empty() && std::regex_search(line, match, object))
        {
            const Thing thing{match[2], std::stod(match[3]), std::stod(match[4]), std::stod(match[5])};
            if (match[1] == "Car")
            {
                dumps.back().hasCar = true;
                dumps.back().car = thing;
            }
            else if (thing.blueprint == "GunHumvee" || thing.blueprint == "Phaser" ||
                     thing.blueprint == "PhaserExplosion")
                dumps.back().things.push_back(thing);
        }
    return dumps;
}

// The frame of the first object tree printed after that text of the log; 0 when there is none.
int FrameAfter(const std::vector<Dump>& dumps, size_t at)
{
    for (const Dump& dump : dumps)
        if (dump.at > at)
            return dump.frame;
    return 0;
}

// A kept picture is the small screen's, and not one flat colour.
void ExpectPicture(const std::string& name)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/gallery_humvee_" + name + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    bool varied = false;
    for (int i = 3; i < width * height * 3 && !varied; ++i)
        varied = pixels[i] != pixels[i % 3];
    stbi_image_free(pixels);
    EXPECT_TRUE(varied) << path;
}

// The recorded drive (tests/data/e2e/gallery_humvee.txt) takes the car from the start tunnel
// toward the garage 12 right of the road and stops it there. Coming within 70 of the garage it
// makes the garage send out a humvee from each floor; they hold their fire for their first 3 s
// of chase, then one closes in within 25 and shoots, and the shot's burst wrecks the car with
// cause 2 (deadly material). At the respawn the humvees, their shots and bursts are all gone.
TEST(GalleryHumvee, TheGarageSendsOutHumveesThatChaseTheCarAndShootItDead)
{
    const GalleryTree tree;
    const std::string log = tree.Play("drive", 760, 2);
    const std::vector<Dump> dumps = Dumps(log);
    ASSERT_FALSE(dumps.empty()) << log.substr(0, 4000);
    const Thing garage{"Garage", 12.0, -8.0, 3.05};

    size_t first = 0;
    while (first < dumps.size() && dumps[first].Of("GunHumvee").empty())
        ++first;
    ASSERT_LT(first, dumps.size()) << "no humvee came out";
    ASSERT_GT(first, 0u);
    const Dump& out = dumps[first];
    ASSERT_TRUE(out.hasCar && dumps[first - 1].hasCar);
    EXPECT_LT(out.car.DistanceTo(garage), 70.0) << "frame " << out.frame;
    EXPECT_GT(dumps[first - 1].car.DistanceTo(garage), 69.5) << "frame " << dumps[first - 1].frame;
    const std::vector<Thing> humvees = out.Of("GunHumvee");
    ASSERT_EQ(humvees.size(), 2u);
    const double low = std::min(humvees[0].z, humvees[1].z);
    const double high = std::max(humvees[0].z, humvees[1].z);
    EXPECT_LT(low, 1.5) << "one on the ground floor";
    EXPECT_GT(high, 4.5) << "one on the upper floor";
    for (const Thing& humvee : humvees)
        EXPECT_LT(std::hypot(humvee.x - 12.25, humvee.y + 8.0), 0.5);

    const size_t death = log.find("[car] death, cause 2");
    ASSERT_NE(death, std::string::npos) << "the car was not wrecked by a burst";
    EXPECT_EQ(log.find("[car] death"), death) << "wrecked by something else first";
    const int wrecked = FrameAfter(dumps, death);
    ASSERT_GT(wrecked, 0);

    // No shot in the first 3 s of chase; a shot and then its burst by the car before the wreck,
    // fired by a humvee within 25 of it.
    bool shot = false;
    bool burstAtCar = false;
    double closest = 1e9;
    for (const Dump& dump : dumps)
    {
        if (dump.frame < out.frame || dump.frame >= wrecked)
            continue;
        if (dump.frame < out.frame + 180)
        {
            EXPECT_TRUE(dump.Of("Phaser").empty()) << "a shot on frame " << dump.frame;
        }
        shot = shot || !dump.Of("Phaser").empty();
        for (const Thing& humvee : dump.Of("GunHumvee"))
            closest = std::min(closest, humvee.DistanceTo(dump.car));
    }
    for (const Dump& dump : dumps)
        if (dump.frame >= wrecked - 2 && dump.frame <= wrecked + 4)
            for (const Thing& burst : dump.Of("PhaserExplosion"))
                for (const Dump& before : dumps)
                    if (before.frame == wrecked - 4 && before.hasCar)
                        burstAtCar = burstAtCar || burst.DistanceTo(before.car) < 4.0;
    EXPECT_TRUE(shot);
    EXPECT_LT(closest, 25.0);
    EXPECT_TRUE(burstAtCar) << "no burst where the car was on frame " << wrecked;

    // The humvees hold their fire at the wreck; the respawn clears them away.
    const size_t respawn = log.find("car state 9 -> 1", death);
    ASSERT_NE(respawn, std::string::npos) << "the car did not come back";
    const int back = FrameAfter(dumps, respawn);
    ASSERT_GT(back, 0);
    bool after = false;
    for (const Dump& dump : dumps)
        if (dump.frame > back)
        {
            after = true;
            EXPECT_TRUE(dump.things.empty())
                << dump.things.size() << " humvee objects on frame " << dump.frame;
        }
    EXPECT_TRUE(after);
    EXPECT_EQ(log.find("[car] death", death + 1), std::string::npos) << "wrecked again after the respawn";

    // The garage sending them out, a humvee on the car just before the shot, and the wreck.
    auto garagePicture =
        std::async(std::launch::async, [&] { tree.Play("garage", out.frame + 60, 100, "garage"); });
    auto shotPicture = std::async(std::launch::async, [&] { tree.Play("shot", wrecked - 8, 100, "shot"); });
    tree.Play("wreck", wrecked + 10, 100, "wreck");
    garagePicture.get();
    shotPicture.get();
    for (const char* picture : {"garage", "shot", "wreck"})
        ExpectPicture(picture);
}

} // namespace
