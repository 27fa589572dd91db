#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;
using Object = ObjectDump::Object;

// A tree whose only level set is the stunt set and whose config starts the game in the stunt
// level, as a player who picks the stunt park starts it. `editLevel`, when given, rewrites the
// stunt park's level file in the tree's own copy.
OneLevelTree ArenaTree(const std::string& name, std::string (*editLevel)(const std::string&) = nullptr)
{
    const fs::path content = TARVIC_SOURCE_DIR "/content";
    std::vector<OneLevelTree::Level> levels;
    if (editLevel)
        levels.push_back({"stunt_1.xml", editLevel(ReadFile(content / "Levels" / "stunt_1.xml"))});
    return OneLevelTree("arena-" + name, "StuntLevel", "stunts",
                        ReadFile(content / "LevelSets" / "stunts.xml"), levels);
}

// What one run of the game showed: its log and object trees, and its save.
struct GameRun
{
    ObjectDump dump;
    std::string save;
};

// `tarvic` on the tree at a fixed step with the recorded keys, printing its object tree every
// 10 frames; its last frame is kept as build/test-artifacts/arena_<picture>.png when one is
// given.
GameRun Play(const OneLevelTree& tree, const std::string& run, const std::string& keys, int frames,
             const std::string& picture = "")
{
    const OneLevelTree::Output output =
        tree.Play({run, keys, frames, 10, picture.empty() ? "" : "arena_" + picture});
    GameRun played{ObjectDump(output.out), {}};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(output.home))
        if (entry.path().filename() == "userdata.xml")
            played.save = ReadFile(entry.path());
    return played;
}

// The value of a statistic in the saved player data ("<Integer name="NAME" value="V" />").
double SavedStatistic(const std::string& save, const std::string& name)
{
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = save.find(key);
    return at == std::string::npos ? -1.0 : std::atof(save.c_str() + at + key.size());
}

// The car's speed in units a second over the 10 frames that end at `frame`.
double CarSpeed(const GameRun& run, int frame)
{
    const Tree* before = run.dump.At(frame - 10);
    const Tree* after = run.dump.At(frame);
    if (!before || !after || !before->Car() || !after->Car())
        return -1.0;
    return before->Car()->DistanceTo(*after->Car()) * 6.0;
}

// Where the stunt park (Levels/stunt_1.xml) puts them.
const Point RagdollHook{-11, 69, 3.6};
const Point DragFieldCentre{12, 95, 1};
const double DragFieldRadius = 6;
const Point ExplosionCentre{10, 46, 0};
const Point Crates[] = {{11.2, 43.5, 0.5}, {11.2, 45, 0.5}, {11.2, 46.5, 0.5}, {11.2, 48, 0.5}};
const Point StreetLightOnTheRight{16.8, 86, 0.4};
const Point ScreenOnTheRight{20, 98, 1.5};

// The farthest any limb of the dummy moved over the 10 frames that end at `frame`; -1 without
// both trees.
double LimbStep(const GameRun& run, int frame)
{
    const Tree* before = run.dump.At(frame - 10);
    const Tree* after = run.dump.At(frame);
    if (!before || !after)
        return -1.0;
    const std::vector<const Object*> from = before->All("RagdollLimb");
    const std::vector<const Object*> to = after->All("RagdollLimb");
    if (from.size() != to.size())
        return -1.0;
    double step = 0.0;
    for (size_t i = 0; i < from.size(); ++i)
        step = std::max(step, from[i]->at.DistanceTo(to[i]->at));
    return step;
}

// The car comes out of the start tunnel with the gas held from "GO!" (frame 283) and at the
// arena's floor (y 30, frame 420) veers left for 25 frames: its line runs on through the hanging
// dummy at x -11, y 66 to 69, which it reaches at frame 510. Until then the dummy's five limbs
// sway gently under its fixed torso (less than half a unit in 10 frames); the car, at about 29
// units a second against limbs of mass 1, throws them (one moves more than 0.8 in 10 frames)
// while the torso stays, and its joints hold the limbs together.
void HangingRagdollSwings(const GameRun& run)
{
    const Tree* hit = run.dump.At(540);
    ASSERT_NE(hit, nullptr);
    for (const Tree& tree : run.dump.trees)
    {
        const std::vector<const Object*> torso = tree.All("Ragdoll");
        ASSERT_EQ(torso.size(), 1u) << "frame " << tree.frame;
        EXPECT_LT(torso[0]->at.DistanceTo(RagdollHook), 0.01) << "frame " << tree.frame;
        EXPECT_EQ(tree.All("RagdollLimb").size(), 5u) << "frame " << tree.frame;
    }
    double swaying = 0.0;
    for (int frame = 450; frame <= 500; frame += 10)
        swaying = std::max(swaying, LimbStep(run, frame));
    double thrown = 0.0;
    for (int frame = 520; frame <= 540; frame += 10)
        thrown = std::max(thrown, LimbStep(run, frame));
    EXPECT_GE(swaying, 0.0);
    EXPECT_LT(swaying, 0.5);
    EXPECT_GT(thrown, 0.8);
    // Centres 0.4 either side of each joint: never further apart than 0.8 while it holds.
    Point partner = hit->All("Ragdoll")[0]->at;
    for (const Object* limb : hit->All("RagdollLimb"))
    {
        EXPECT_LT(partner.DistanceTo(limb->at), 0.85) << "a limb came off its joint";
        partner = limb->at;
    }
}

// The same start veering right: the car drives through the street light at x 16.8, y 86 (it
// keeps its speed through the pole) and into the screen at x 20, y 98. The light breaks into
// its four pieces and its pole no longer collides; the screen leaves its dark panel; the save
// counts one of each.
void StreetLightAndScreenBreak(const GameRun& run)
{
    const Tree* before = run.dump.At(500);
    ASSERT_TRUE(before && !run.dump.trees.empty());
    const Tree& last = run.dump.trees.back();
    for (const char* piece :
         {"streetlight_dead1", "streetlight_dead2", "streetlight_dead3", "streetlight_dead4"})
    {
        EXPECT_TRUE(before->All(piece).empty()) << piece;
        EXPECT_EQ(last.All(piece).size(), 1u) << piece;
    }
    const Object* pole = last.Near("StreetLight", StreetLightOnTheRight);
    ASSERT_NE(pole, nullptr);
    EXPECT_TRUE(pole->HasComponent("ColliderTriMesh [20] inactive"));
    const Object* standing = before->Near("StreetLight", StreetLightOnTheRight);
    ASSERT_NE(standing, nullptr);
    EXPECT_TRUE(standing->HasComponent("ColliderTriMesh [20] active"));
    EXPECT_TRUE(before->All("poster_dead").empty());
    EXPECT_NE(last.Near("poster_dead", ScreenOnTheRight), nullptr);
    EXPECT_EQ(SavedStatistic(run.save, "Streetlights Broken"), 1.0);
    EXPECT_EQ(SavedStatistic(run.save, "Screens Broken"), 1.0);
    EXPECT_EQ(run.dump.log.find("[car] death"), std::string::npos);
}

// The start veering right for 15 frames only: the car gathers speed along a line that runs
// through the drag field at x 12, y 95 (radius 6). Inside it loses (0.5 s + 2) units a second
// each second, about 17 at its 30 units a second, over the half second it takes to cross,
// far more than the gas gives back: it leaves the field at least 10 % slower than it entered,
// though it was speeding up before.
void DragFieldSlowsTheCar(const GameRun& run)
{
    int entry = -1;
    int exit = -1;
    for (const Tree& tree : run.dump.trees)
    {
        if (tree.frame < 500 || !tree.Car())
            continue;
        const bool inside = tree.Car()->DistanceTo(DragFieldCentre) < DragFieldRadius;
        if (inside && entry < 0)
            entry = tree.frame;
        if (!inside && entry > 0 && exit < 0)
            exit = tree.frame;
    }
    ASSERT_GT(entry, 0) << "the car never came into the field";
    ASSERT_GT(exit, entry) << "the car never left the field";
    const double entering = CarSpeed(run, entry - 10);
    const double leaving = CarSpeed(run, exit);
    EXPECT_GT(entering, CarSpeed(run, entry - 30)) << "the car was not speeding up before the field";
    EXPECT_GT(entering, 20.0);
    EXPECT_LT(leaving, 0.9 * entering) << "entered at " << entering << ", left at " << leaving;
}

// The explosion at x 10, y 46 throws the four crates beside it once, as the level starts:
// at 1.4 to 2.8 units from it, each gets 20 / distance units a second (at most 12) away from
// it. By frame 60, well before "GO!", every crate lies more than a unit further away than
// where the level put it.
void ExplosionThrewTheCrates(const GameRun& run)
{
    const Tree* start = run.dump.At(60);
    ASSERT_NE(start, nullptr);
    const std::vector<const Object*> crates = start->All("WoodenCrate");
    ASSERT_EQ(crates.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(crates[i]->at.DistanceTo(ExplosionCentre), Crates[i].DistanceTo(ExplosionCentre) + 1.0)
            << "crate " << i;
}

// Over the floor, ahead of the car, hang the four lamps that pulse with the music's beat, their
// `LightPulse` running while the level's music ("Red") plays.
void LampsPulseWithTheMusic(const GameRun& run)
{
    ASSERT_FALSE(run.dump.trees.empty());
    const std::vector<const Object*> lamps = run.dump.trees.back().All("PulsingLamp");
    ASSERT_EQ(lamps.size(), 4u);
    for (const Object* lamp : lamps)
        EXPECT_TRUE(lamp->HasComponent("LightPulse [127] active"));
    EXPECT_NE(run.dump.log.find("voices active, music Red"), std::string::npos);
}

// Out of the tunnel with the gas held onto the arena's floor: the crates the explosion threw
// lie on the right, under the lamps.
void CratesAndLamps(const GameRun& run)
{
    ExplosionThrewTheCrates(run);
    LampsPulseWithTheMusic(run);
}

// Where the stunt park puts its moving props.
const Point SliderRest{20, 210, 1};
const Point BladePivots[] = {{-18.5, 200, 8.5}, {5.5, 200, 8.5}};
const Point DroneHome{0, 120, 14};
// It circles a point 12 from home (its "radius", against the camera's view) turning at most
// 1 radian a second at 10 a second, a turn of radius 10: it keeps within 12 + 2 x 10 of home.
const double DroneReach = 32;

// Straight on from the tunnel with the gas held, over the first kicker and on toward the
// quarter pipe: ahead lie the crusher block on the right, the two blades swinging from their
// gantries and the drone high over the floor. The block slides 3 up from where it rests and
// back (it spans more than 2.5 over the samples) without leaving its place on the floor; the
// blades swing about their fixed pivots; the drone keeps its height and stays about its home
// over (0, 120) while it moves (more than 10 from where it was first seen); the car passes
// under it unharmed.
void MovingPropsMove(const GameRun& run)
{
    ASSERT_FALSE(run.dump.trees.empty());
    double low = 1e9, high = -1e9;
    std::optional<Point> droneFrom;
    double droneMoved = 0.0;
    for (const Tree& tree : run.dump.trees)
    {
        const std::vector<const Object*> block = tree.All("SliderBlock");
        ASSERT_EQ(block.size(), 1u) << "frame " << tree.frame;
        EXPECT_LT(std::hypot(block[0]->at.x - SliderRest.x, block[0]->at.y - SliderRest.y), 0.01);
        low = std::min(low, block[0]->at.z);
        high = std::max(high, block[0]->at.z);
        for (const Point& pivot : BladePivots)
            EXPECT_NE(tree.Near("SwingerBlade", pivot), nullptr) << "frame " << tree.frame;
        const std::vector<const Object*> drone = tree.All("Drone");
        ASSERT_EQ(drone.size(), 1u) << "frame " << tree.frame;
        EXPECT_NEAR(drone[0]->at.z, DroneHome.z, 0.01);
        EXPECT_LE(std::hypot(drone[0]->at.x - DroneHome.x, drone[0]->at.y - DroneHome.y), DroneReach);
        if (!droneFrom)
            droneFrom = drone[0]->at;
        droneMoved = std::max(droneMoved, droneFrom->DistanceTo(drone[0]->at));
    }
    EXPECT_GT(high - low, 2.5);
    EXPECT_GE(low, SliderRest.z - 0.1);
    EXPECT_GT(droneMoved, 10.0);
    EXPECT_EQ(run.dump.log.find("[car] death"), std::string::npos);
}

struct PropDrive
{
    const char* name;
    const char* keys;
    int frames;
    void (*check)(const GameRun& run);
};

// Test names and messages show the drive's name.
void PrintTo(const PropDrive& drive, std::ostream* out)
{
    *out << drive.name;
}

const PropDrive Drives[] = {
    {"hanging_ragdoll", "283 key_W\n420 key_W key_A\n445 key_W\n", 560, HangingRagdollSwings},
    {"street_light_and_screen", "283 key_W\n420 key_W key_D\n445 key_W\n", 600, StreetLightAndScreenBreak},
    {"drag_field", "283 key_W\n420 key_W key_D\n435 key_W\n", 640, DragFieldSlowsTheCar},
    {"explosion_and_lamps", "283 key_W\n", 420, CratesAndLamps},
    {"moving_props", "283 key_W\n", 560, MovingPropsMove},
};

// The stunt park's props as a player meets them: `tarvic` from its real start in the stunt
// level with recorded keys; each drive's last frame is kept as build/test-artifacts/arena_<name>.png.
class ArenaProps : public testing::TestWithParam<PropDrive>
{
};

TEST_P(ArenaProps, TheDriveMeetsTheProp)
{
    const PropDrive& drive = GetParam();
    const OneLevelTree tree = ArenaTree(drive.name);
    const GameRun run = Play(tree, drive.name, drive.keys, drive.frames, drive.name);
    ASSERT_NE(run.dump.log.find("[level] StuntLevel loads Levels/stunt_1.xml"), std::string::npos)
        << run.dump.log.substr(0, 4000);
    drive.check(run);
}

INSTANTIATE_TEST_SUITE_P(StuntPark, ArenaProps, testing::ValuesIn(Drives),
                         [](const testing::TestParamInfo<PropDrive>& info)
                         { return std::string(info.param.name); });

std::string WithoutCooler(const std::string& level)
{
    static const std::regex cooler(R"( *<GameObject blueprint="CarCooler">.*\n)");
    return std::regex_replace(level, cooler, "");
}

// The stunt park's cooler keeps the car cool: boost held from "GO!" for 13 s. Boosting heats
// the blueprint car by 6 a second up to 90 % of its 50, then slower, so it overheats after
// 45 / 6 + 4.5 / 2.75 + 0.5 / 1.125 = 9.6 s (frame 859); the same drive in the park without
// its cooler dies of the heat (cause 4), in the park as it ships the car never dies.
TEST(ArenaCooler, BoostingForThirteenSecondsNeverOverheatsTheCar)
{
    const std::string keys = "283 key_W key_SHIFT\n";
    const OneLevelTree shipped = ArenaTree("cooler");
    const ObjectDump cooled = Play(shipped, "cooled", keys, 1100, "cooler").dump;
    ASSERT_NE(cooled.log.find("[level] StuntLevel loads Levels/stunt_1.xml"), std::string::npos)
        << cooled.log.substr(0, 4000);
    ASSERT_FALSE(cooled.trees.empty());
    EXPECT_EQ(cooled.trees.back().All("CarCooler").size(), 1u);
    EXPECT_EQ(cooled.log.find("[car] death"), std::string::npos);

    const OneLevelTree bare = ArenaTree("no-cooler", WithoutCooler);
    const ObjectDump heated = Play(bare, "heated", keys, 1100).dump;
    ASSERT_FALSE(heated.trees.empty());
    EXPECT_TRUE(heated.trees.back().All("CarCooler").empty());
    EXPECT_NE(heated.log.find("[car] death, cause 4"), std::string::npos);
}

} // namespace
