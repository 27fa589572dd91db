#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;

// The humvee group's top-level objects of the blueprint in the tree.
std::vector<Point> Of(const Tree& tree, const std::string& blueprint)
{
    std::vector<Point> found;
    for (const ObjectDump::Object& object : tree.objects)
        if (object.depth == 0 && object.blueprint == blueprint)
            found.push_back(object.at);
    return found;
}

// Whether the tree holds any of the humvee group's objects: a humvee, its shot or the shot's
// burst.
bool HasHumveeObjects(const Tree& tree)
{
    return !Of(tree, "GunHumvee").empty() || !Of(tree, "Phaser").empty() ||
           !Of(tree, "PhaserExplosion").empty();
}

// The frame of the first object tree printed after that place in the log; 0 when there is none.
int FrameAfter(const ObjectDump& dump, size_t at)
{
    const Tree* tree = dump.After(at);
    return tree ? tree->frame : 0;
}

// One run of the recorded drive for that many frames with its own user folders; its standard
// output. With a picture name the last frame is kept as
// build/test-artifacts/gallery_humvee_<picture>.png.
std::string Play(const OneLevelTree& tree, const std::string& run, int frames, int dumpEvery,
                 const std::string& picture = "")
{
    return tree
        .Play({run, ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/gallery_humvee.txt"), frames, dumpEvery,
               picture.empty() ? "" : "gallery_humvee_" + picture})
        .out;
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
    const OneLevelTree tree("gallery-humvee", "CampaignLevel", "one",
                            OneLevelTree::RaceSet("Humvee Gallery", "The gun humvee.",
                                                  "../../tests/data/Levels/gallery_humvee.xml", 1, false));
    const std::string log = Play(tree, "drive", 760, 2);
    const ObjectDump dump(log);
    const std::vector<Tree>& dumps = dump.trees;
    ASSERT_FALSE(dumps.empty()) << log.substr(0, 4000);
    const Point garage{12.0, -8.0, 3.05};

    size_t first = 0;
    while (first < dumps.size() && Of(dumps[first], "GunHumvee").empty())
        ++first;
    ASSERT_LT(first, dumps.size()) << "no humvee came out";
    ASSERT_GT(first, 0u);
    const Tree& out = dumps[first];
    ASSERT_TRUE(out.Car() && dumps[first - 1].Car());
    EXPECT_LT(out.Car()->DistanceTo(garage), 70.0) << "frame " << out.frame;
    EXPECT_GT(dumps[first - 1].Car()->DistanceTo(garage), 69.5) << "frame " << dumps[first - 1].frame;
    const std::vector<Point> humvees = Of(out, "GunHumvee");
    ASSERT_EQ(humvees.size(), 2u);
    const double low = std::min(humvees[0].z, humvees[1].z);
    const double high = std::max(humvees[0].z, humvees[1].z);
    EXPECT_LT(low, 1.5) << "one on the ground floor";
    EXPECT_GT(high, 4.5) << "one on the upper floor";
    for (const Point& humvee : humvees)
        EXPECT_LT(std::hypot(humvee.x - 12.25, humvee.y + 8.0), 0.5);

    const size_t death = log.find("[car] death, cause 2");
    ASSERT_NE(death, std::string::npos) << "the car was not wrecked by a burst";
    EXPECT_EQ(log.find("[car] death"), death) << "wrecked by something else first";
    const int wrecked = FrameAfter(dump, death);
    ASSERT_GT(wrecked, 0);

    // No shot in the first 3 s of chase; a shot and then its burst by the car before the wreck,
    // fired by a humvee within 25 of it.
    bool shot = false;
    bool burstAtCar = false;
    double closest = 1e9;
    for (const Tree& sample : dumps)
    {
        if (sample.frame < out.frame || sample.frame >= wrecked)
            continue;
        if (sample.frame < out.frame + 180)
        {
            EXPECT_TRUE(Of(sample, "Phaser").empty()) << "a shot on frame " << sample.frame;
        }
        shot = shot || !Of(sample, "Phaser").empty();
        if (sample.Car())
            for (const Point& humvee : Of(sample, "GunHumvee"))
                closest = std::min(closest, humvee.DistanceTo(*sample.Car()));
    }
    const Tree* beforeWreck = dump.At(wrecked - 4);
    for (const Tree& sample : dumps)
        if (sample.frame >= wrecked - 2 && sample.frame <= wrecked + 4 && beforeWreck && beforeWreck->Car())
            for (const Point& burst : Of(sample, "PhaserExplosion"))
                burstAtCar = burstAtCar || burst.DistanceTo(*beforeWreck->Car()) < 4.0;
    EXPECT_TRUE(shot);
    EXPECT_LT(closest, 25.0);
    EXPECT_TRUE(burstAtCar) << "no burst where the car was on frame " << wrecked;

    // The humvees hold their fire at the wreck; the respawn clears them away.
    const size_t respawn = log.find("car state 9 -> 1", death);
    ASSERT_NE(respawn, std::string::npos) << "the car did not come back";
    const int back = FrameAfter(dump, respawn);
    ASSERT_GT(back, 0);
    bool after = false;
    for (const Tree& sample : dumps)
        if (sample.frame > back)
        {
            after = true;
            EXPECT_FALSE(HasHumveeObjects(sample)) << "humvee objects on frame " << sample.frame;
        }
    EXPECT_TRUE(after);
    EXPECT_EQ(log.find("[car] death", death + 1), std::string::npos) << "wrecked again after the respawn";

    // The garage sending them out, a humvee on the car just before the shot, and the wreck.
    auto garagePicture =
        std::async(std::launch::async, [&] { Play(tree, "garage", out.frame + 60, 100, "garage"); });
    auto shotPicture = std::async(std::launch::async, [&] { Play(tree, "shot", wrecked - 8, 100, "shot"); });
    Play(tree, "wreck", wrecked + 10, 100, "wreck");
    garagePicture.get();
    shotPicture.get();
    for (const char* picture : {"garage", "shot", "wreck"})
        ExpectPicture(picture);
}

} // namespace
