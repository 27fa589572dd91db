#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;

// A tree whose only level is the movers' gallery (tests/data/Levels/gallery_movers.xml) as a
// campaign race, started in the campaign's level class. The gallery keeps only the hazards of
// one drive: every line ending in another drive's comment is left out.
OneLevelTree GalleryTree(const std::string& drive)
{
    std::istringstream gallery(ReadFile(TARVIC_SOURCE_DIR "/tests/data/Levels/gallery_movers.xml"));
    static const std::regex tagged(R"(<!-- (\w+) -->\s*$)");
    std::string level;
    std::smatch match;
    for (std::string line; std::getline(gallery, line);)
        if (!std::regex_search(line, match, tagged) || match[1] == drive)
            level += line + "\n";
    return OneLevelTree("gallery-movers-" + drive, "CampaignLevel", "gallery",
                        OneLevelTree::RaceSet("Movers Gallery", "The movers.", "gallery_movers.xml", 1, true),
                        {{"gallery_movers.xml", level}});
}

// The nearest object of the blueprint to the car in the tree; a huge distance when either is
// missing.
double NearestTo(const Tree& tree, const std::string& blueprint)
{
    double nearest = 1e9;
    if (const std::optional<Point> car = tree.Car())
        for (const ObjectDump::Object* object : tree.All(blueprint))
            nearest = std::min(nearest, object->at.DistanceTo(*car));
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
        const OneLevelTree tree = GalleryTree(drive.name);
        // `tarvic` with the gas held from "GO!", printing its object tree every 10 frames; its
        // last frame is kept as build/test-artifacts/gallery_<drive>.png.
        const OneLevelTree::Output output =
            tree.Play({drive.name, "283 key_W\n", drive.frames, 10, std::string("gallery_") + drive.name});
        const ObjectDump run(output.out);
        ASSERT_NE(run.log.find("[level] CampaignLevel loads Levels/gallery_movers.xml"), std::string::npos)
            << run.log.substr(0, 4000);
        const std::string death = "[car] death, cause " + std::to_string(drive.cause);
        ASSERT_NE(run.log.find(death), std::string::npos) << "the car was not wrecked as expected";
        EXPECT_EQ(run.log.find("[car] death"), run.log.rfind("[car] death"));
        const Tree* before = run.Before(run.log.find(death));
        ASSERT_NE(before, nullptr);
        EXPECT_GT(before->frame, 283);
        EXPECT_LT(NearestTo(*before, drive.wrecker), drive.within) << "frame " << before->frame;
        EXPECT_EQ(output.err.find("warning in function TrainLogic"), std::string::npos);
        EXPECT_EQ(output.err.find("warning in function BlockerLogic"), std::string::npos);
        EXPECT_EQ(output.err.find("warning in function BarrelSpawnerLogic"), std::string::npos);

        const std::string name = drive.name;
        if (name == "blocker")
        {
            // Risen to its full height: its centre 2.5 x 0.6 above the marker at 0.02.
            const std::vector<const ObjectDump::Object*> block = before->All("blocker1");
            ASSERT_EQ(block.size(), 1u);
            EXPECT_NEAR(block[0]->at.z, 1.52, 0.01);
        }
        if (name == "train")
        {
            // Crossing: the engine runs on along the loop while the car is wrecked.
            const Tree& last = run.trees.back();
            ASSERT_EQ(before->All("choochoo").size(), 1u);
            ASSERT_EQ(last.All("choochoo").size(), 1u);
            EXPECT_GT(last.All("choochoo")[0]->at.DistanceTo(before->All("choochoo")[0]->at), 1.0);
            EXPECT_EQ(last.All("Railroad").size(), 30u);
        }
        if (name == "swinger")
        {
            double low = 1e9, high = -1e9;
            for (const Tree& sample : run.trees)
                for (const ObjectDump::Object* block : sample.All("SliderBlock"))
                {
                    low = std::min(low, block->at.z);
                    high = std::max(high, block->at.z);
                }
            EXPECT_NEAR(low, 1.0, 0.2);
            EXPECT_NEAR(high, 4.0, 0.2);
            const std::vector<const ObjectDump::Object*> drone = before->All("Drone");
            ASSERT_EQ(drone.size(), 1u);
            EXPECT_GT(drone[0]->at.DistanceTo({-14, 70, 7}), 1.0);
        }
    }
}

} // namespace
