#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;

// A line of the log with where the car stood at the last object tree printed before it that
// holds the car.
struct Event
{
    std::string line;
    int treeFrame = 0;
    Point car;
};

// The log's lines that start with `text`, in order.
std::vector<Event> Find(const ObjectDump& dump, const std::string& text)
{
    std::vector<Event> found;
    for (const ObjectDump::Line& line : dump.Lines(text))
    {
        Event event{line.text, 0, {}};
        for (auto tree = dump.trees.rbegin(); tree != dump.trees.rend(); ++tree)
            if (tree->start < line.start && tree->Car())
            {
                event.treeFrame = tree->frame;
                event.car = *tree->Car();
                break;
            }
        found.push_back(event);
    }
    return found;
}

double Number(const std::string& line, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stod(match[1]) : -1.0;
}

// The gallery (tests/data/Levels/gallery_lasers.xml) as the only level of a tree that starts
// the game in the campaign's level class; the recorded drive on it for that many frames, in a
// folder of its own, its standard output. With a `picture` name the last frame is kept as
// gallery_<picture>.png among the test artifacts. No hazard may miss its blueprint or body,
// nor have its values clamped or raised.
std::string Play(const OneLevelTree& tree, const std::string& run, int frames,
                 const std::string& picture = "")
{
    const OneLevelTree::Output output = tree.Play({run, ReadFile(TARVIC_TEST_DATA "/e2e/gallery_lasers.txt"),
                                                   frames, 10, picture.empty() ? "" : "gallery_" + picture});
    for (const char* fault : {"no blueprint", "has no rigid body", "clamped", "raised"})
        EXPECT_EQ(output.err.find(fault), std::string::npos) << output.err.substr(0, 4000);
    return output.out;
}

// One recorded drive through the gallery in three lives: boosted hot onto the cooling pad,
// which takes heat away, and on into the firing laser gate, whose beam overheats the car
// (death cause 4); back at the start, into the static saw's blade (cause 2, the blade's
// deadly material); back again, onto the flipper, which throws the car high into the air.
// Short runs of the same drive keep a picture of each moment.
TEST(GalleryLasers, TheCarIsCooledHeatedToAWreckCutAndThrownByTheHazards)
{
    const OneLevelTree tree(
        "gallery-lasers", "CampaignLevel", "one",
        OneLevelTree::RaceSet("Lasers Gallery", "The lasers group's hazards.", "gallery_lasers.xml", 1,
                              false),
        {{"gallery_lasers.xml", ReadFile(TARVIC_TEST_DATA "/Levels/gallery_lasers.xml")}});
    const struct
    {
        const char* name;
        int frames;
    } pictures[] = {{"cooling_pad", 372}, {"laser_gate", 416}, {"saw", 714}, {"flipper", 1030}};
    std::vector<std::future<std::string>> shots;
    for (const auto& picture : pictures)
        shots.push_back(std::async(std::launch::async, [&tree, picture]
                                   { return Play(tree, picture.name, picture.frames, picture.name); }));
    const ObjectDump log(Play(tree, "drive", 1100));
    for (std::future<std::string>& shot : shots)
        shot.get();

    // Every piece the hazards make stands in the level: five gate beams and six sweeping ones,
    // fifteen lasers on the wheel and one alone with a dot each, the swinging saw's strip.
    ASSERT_FALSE(log.trees.empty());
    const Tree& first = log.trees.front();
    EXPECT_EQ(first.All("laser").size(), 11u);
    EXPECT_EQ(first.All("SingleLaser").size(), 16u);
    EXPECT_EQ(first.All("LaserDot").size(), 16u);
    EXPECT_EQ(first.All("saw_path").size(), 1u);

    const std::regex heatAt(R"(at heat ([0-9.]+))");
    const std::vector<Event> padOn = Find(log, "[hazard] cooling pad: the car comes on");
    const std::vector<Event> padOff = Find(log, "[hazard] cooling pad: the car leaves");
    ASSERT_FALSE(padOn.empty());
    ASSERT_FALSE(padOff.empty());
    EXPECT_GT(Number(padOn[0].line, heatAt), 1.0) << padOn[0].line;
    EXPECT_LT(Number(padOff[0].line, heatAt), Number(padOn[0].line, heatAt) - 1.0) << padOff[0].line;

    const std::vector<Event> deaths = Find(log, "[car] death");
    ASSERT_GE(deaths.size(), 2u);
    // The gate at (0, 50) hangs its beams 2.6 deep; heat 50 is the car's most.
    EXPECT_EQ(deaths[0].line, "[car] death, cause 4");
    EXPECT_NEAR(deaths[0].car.x, 0.0, 1.0);
    EXPECT_NEAR(deaths[0].car.y, 47.0, 6.0);
    const std::vector<Event> gateHits = Find(log, "[hazard] laser gate:");
    ASSERT_FALSE(gateHits.empty());
    EXPECT_GE(Number(gateHits[0].line, std::regex(R"(heat ([0-9.]+))")), 50.0) << gateHits[0].line;
    EXPECT_EQ(gateHits[0].treeFrame, deaths[0].treeFrame);

    // The blade at (10, 45) is 1.7 across; the car is on the ground, not fallen off the world.
    EXPECT_EQ(deaths[1].line, "[car] death, cause 2");
    EXPECT_NEAR(deaths[1].car.x, 8.0, 2.5);
    EXPECT_NEAR(deaths[1].car.y, 41.0, 6.0);
    EXPECT_GT(deaths[1].car.z, 0.3);

    // The plate at (-10, 40) throws the car at 20 for 0.1 s: it rises well above 5.
    const std::vector<Event> launches = Find(log, "[hazard] flipper launches");
    ASSERT_FALSE(launches.empty());
    EXPECT_GT(launches[0].treeFrame, deaths[1].treeFrame);
    EXPECT_NEAR(launches[0].car.x, -9.0, 2.0);
    EXPECT_NEAR(launches[0].car.y, 37.0, 4.0);
    double highest = 0.0;
    for (const Tree& sample : log.trees)
        if (sample.Car() && sample.frame > launches[0].treeFrame &&
            sample.frame <= launches[0].treeFrame + 60)
            highest = std::max(highest, sample.Car()->z);
    EXPECT_GT(highest, 5.0);
    EXPECT_EQ(deaths.size(), 2u);
}

} // namespace
