#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;

// A death the car reported: its cause and the object tree printed last before it.
struct Death
{
    int cause = 0;
    const Tree* after = nullptr;
};

std::vector<Death> Deaths(const ObjectDump& dump)
{
    std::vector<Death> deaths;
    for (const ObjectDump::Line& line : dump.Lines("[car] death, cause "))
        deaths.push_back({std::stoi(line.text.substr(19)), dump.Before(line.start)});
    return deaths;
}

// The gallery (tests/data/Levels/gallery_drop.xml) as the only level of a tree that starts the
// game in the campaign's level class.
OneLevelTree GalleryTree()
{
    return OneLevelTree(
        "gallery-drop", "CampaignLevel", "gallery",
        OneLevelTree::RaceSet("Drop Gallery", "The drop hazards.", "gallery_drop.xml", 0, false),
        {{"gallery_drop.xml", ReadFile(TARVIC_TEST_DATA "/Levels/gallery_drop.xml")}});
}

// The recorded drive for that many frames, in a folder of its own; its standard output. With a
// picture name the last frame is kept as build/test-artifacts/gallery_NAME.png.
std::string Play(const OneLevelTree& tree, const std::string& run, int frames,
                 const std::string& picture = "")
{
    return tree
        .Play({run, ReadFile(TARVIC_TEST_DATA "/e2e/gallery_drop.txt"), frames, 10,
               picture.empty() ? "" : "gallery_" + picture})
        .out;
}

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
    const OneLevelTree tree = GalleryTree();
    std::vector<std::future<std::string>> pictures;
    for (const auto& [name, frames] :
         {std::pair<const char*, int>{"stomper", 530}, {"dropship", 1092}, {"shard", 1522}})
        pictures.push_back(
            std::async(std::launch::async, [&tree, name, frames] { return Play(tree, name, frames, name); }));
    const std::string log = Play(tree, "drive", 1560);
    for (std::future<std::string>& picture : pictures)
        picture.wait();

    const ObjectDump run(log);
    const std::vector<Death> deaths = Deaths(run);
    ASSERT_EQ(deaths.size(), 3u) << log.substr(0, 4000);
    for (const Death& death : deaths)
    {
        ASSERT_NE(death.after, nullptr);
        EXPECT_EQ(death.cause, 2) << "after frame " << death.after->frame;
    }

    // The stomper: the car stood under the foot, which was down on the road 10 frames on.
    const Tree* before = deaths[0].after;
    const Tree* later = run.At(before->frame + 10);
    ASSERT_TRUE(later && before->Car());
    EXPECT_LT(before->Car()->FlatDistanceTo({0.0, 40.0, 0.0}), 3.0) << before->Car()->y;
    ASSERT_EQ(later->All("stomper_foot").size(), 1u);
    EXPECT_LT(later->All("stomper_foot")[0]->at.z, 3.0);

    // The drop ship: the car stood on the point, where the block lay 1.5 up after the landing,
    // its shockwave at the point.
    before = deaths[1].after;
    later = run.At(before->frame + 10);
    ASSERT_TRUE(later && before->Car());
    EXPECT_LT(before->Car()->FlatDistanceTo({0.0, 75.0, 0.0}), 3.0) << before->Car()->y;
    ASSERT_EQ(later->All("drop_block").size(), 1u);
    const Point block = later->All("drop_block")[0]->at;
    EXPECT_NEAR(block.x, 0.0, 0.01);
    EXPECT_NEAR(block.z, 1.5, 0.01);
    EXPECT_LT(std::fabs(block.y - 75.0), 1.0);
    ASSERT_FALSE(later->All("ShardShockwave").empty());

    // The shard building: markers stood by the car before the wreck, and within half a second a
    // shard's shockwave went off within 3 of where the car stood.
    before = deaths[2].after;
    ASSERT_TRUE(before->Car());
    const Point car = *before->Car();
    ASSERT_FALSE(before->All("ShardTarget").empty());
    for (const ObjectDump::Object* marker : before->All("ShardTarget"))
        EXPECT_LT(marker->at.FlatDistanceTo(car), 4.0);
    bool shockwaveAtCar = false;
    for (int frame = before->frame + 10; frame <= before->frame + 30; frame += 10)
        if (const Tree* dump = run.At(frame))
            for (const ObjectDump::Object* wave : dump->All("ShardShockwave"))
                shockwaveAtCar = shockwaveAtCar || wave->at.FlatDistanceTo(car) < 3.0;
    EXPECT_TRUE(shockwaveAtCar);
}

} // namespace
