#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <future>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

// What a hazard does that the log or the object trees show.
struct Action
{
    enum Kind
    {
        // At least `count` objects of the blueprint move more than `amount` from where they were
        // first seen after "GO!".
        Moves,
        // At least `count` objects whose blueprint starts with the text appear after "GO!".
        Appears,
        // At least `count` lines of the log start with the text.
        Logs,
        // At least `count` lines of the log start with the text while the car is within `amount`
        // along the ground of an object of the blueprint `near` (in the tree printed last before
        // the line, or the first after it when none was printed before; the countdown holds the
        // car high over the start).
        LogsNear,
        // Objects whose blueprint starts with the text appear after "GO!" and each is gone
        // within `amount` seconds of its first sighting.
        Fades,
    };
    Kind kind;
    std::string what;
    double amount = 0.0;
    int count = 1;
    std::string near = "";
};

// A picture kept from a run of the drive that ends on that frame.
struct Picture
{
    std::string name;
    int frame;
};

struct HazardLevel
{
    const char* key;
    // The shipped level set that holds it and the level class its record starts.
    const char* setFile;
    const char* levelClass;
    // Frames of its drive to play, 0 for the whole drive, and the log line that ends the race
    // (empty where the drive stops before its end).
    int frames;
    const char* finish;
    // The hazards placed along its road, each met by the recorded drive: each object of each
    // comes within 25 of the car.
    std::vector<std::string> hazards;
    std::vector<Action> actions;
    std::vector<Picture> pictures;
};

using A = Action;

const HazardLevel HazardLevels[] = {
    {"campaign_1",
     "campaign",
     "CampaignLevel",
     0,
     "[level] race time",
     {"Drone", "SliderBlock", "Stomper", "AirMine", "CooldownPad", "SingleLaser", "SpinningLaser",
      "WhooshSphere"},
     // The drone circles, the block slides, the stomper's foot comes down, the
     // mine darts at the car and falls behind, the pad cools it; the single beam's dot and a
     // dot of the wheel's fan jump onto the car as it crosses them; the spotlight follows the
     // car all the way; the sphere at the kicker whooshes; the reverb comes in at the start and
     // again at the end tunnel.
     {{A::Moves, "Drone", 5.0},
      {A::Moves, "SliderBlock", 1.0},
      {A::Moves, "stomper_foot", 2.0},
      {A::Moves, "AirMine", 3.0},
      {A::Logs, "[hazard] cooling pad: the car comes on"},
      {A::Moves, "LaserDot", 0.5, 2},
      {A::Moves, "ChaseSpotLight", 1000.0},
      {A::Logs, "[sound] \"Play_Whoosh\" as the car comes within 8"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "StartTunnel"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "EndTunnel"}},
     {{"drone", 435}, {"single_laser", 680}, {"laser_wheel", 742}}},
    {"campaign_2",
     "campaign",
     "CampaignLevel",
     0,
     "[level] race time",
     {"Drone", "StaticSaw", "DropShip", "CooldownPad", "Stomper", "AirMine", "SweepLaserGate", "choochoo",
      "ShockDrone"},
     // The drone circles, the drop ship brings its block and it lands with its shockwave, the pad
     // cools the car, the stomper's foot comes down, the mine bobs on its float; the sweeping
     // gate's beams tumble and slide; the train runs its loop beside the half-pipe; the charged
     // drone over the long canal straight circles throwing sparks at the road and walls; the saw
     // blade turns; the reverb comes in at the start and again at the end tunnel.
     {{A::Moves, "Drone", 5.0},
      {A::Appears, "drop_ship"},
      {A::Appears, "drop_block"},
      {A::Appears, "ShardShockwave"},
      {A::Logs, "[hazard] cooling pad: the car comes on"},
      {A::Moves, "stomper_foot", 2.0},
      {A::Moves, "AirMine", 0.4},
      {A::Moves, "laser", 1.0, 6},
      {A::Moves, "choochoo", 50.0},
      {A::Moves, "choocaboose", 50.0},
      {A::Moves, "ShockDrone", 5.0},
      {A::Appears, "sparkdead", 0.0, 3},
      {A::Logs, "[hazard] static saw turns"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "StartTunnel"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "EndTunnel"}},
     {{"train", 500}, {"sweep_gate", 640}, {"shock_drone", 2160}}},
    {"campaign_3",
     "campaign",
     "CampaignLevel",
     0,
     "[level] race time",
     {"StaticSaw", "MortarGun", "BlockerLight1", "AirMine", "DropShip", "LaserGate"},
     // The mortar's shell, lobbed ahead beside the road, and its burst, whose pieces glow, dull
     // and fade away within 3 s; the blocker's wall; the drop ship's landing; the mines bob; the
     // shard building, which only a car within 35 of the road beside it sets off, flies its six
     // shards at the road behind the car, each marked first and landing with its shockwave; the
     // laser gate fires as the car nears and shuts down once it is far behind; the saw blade
     // turns; the reverb comes in at the start and again at the end tunnel.
     {{A::Appears, "MortarMine"},
      {A::Appears, "MineExplosion2"},
      {A::Fades, "mineGib", 3.3},
      {A::Appears, "blocker1"},
      {A::Appears, "drop_block"},
      {A::Moves, "AirMine", 0.4, 2},
      {A::Moves, "Shard", 20.0, 6},
      {A::Appears, "ShardTarget", 0.0, 6},
      {A::Appears, "ShardShockwave", 0.0, 6},
      {A::Logs, "[hazard] laser gate fires"},
      {A::Logs, "[hazard] laser gate shuts down"},
      {A::Logs, "[hazard] static saw turns"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "StartTunnel"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "EndTunnel"}},
     {{"shard_building", 2530}, {"mortar_debris", 2465}}},
    {"challenge_1",
     "challenges",
     "ChallengeLevel",
     0,
     "[level] race time",
     {"LaserGate", "AirMine", "Stomper", "BackAndForthSaw", "BarrelSpawner", "StaticSaw", "Garage", "DropShip"},
     // The mines dart at the car, the stomper's foot comes down, the saw swings, the barrel
     // gate rolls its barrels, the garage lets out its two humvees onto the road ahead of the
     // car, which turn after it as it passes, the drop ship's block lands behind it; both laser
     // gates fire as the car nears and shut down once it is far behind; both saw blades turn;
     // the reverb comes in at the start and again at the end tunnel.
     {{A::Moves, "AirMine", 3.0, 2},
      {A::Moves, "stomper_foot", 2.0},
      {A::Moves, "BackAndForthSaw", 2.0},
      {A::Appears, "spike_barrel", 0.0, 2},
      {A::Appears, "GunHumvee", 0.0, 2},
      {A::Moves, "GunHumvee", 10.0, 2},
      {A::Appears, "drop_block"},
      {A::Appears, "ShardShockwave"},
      {A::Logs, "[hazard] laser gate fires", 0.0, 2},
      {A::Logs, "[hazard] laser gate shuts down", 0.0, 2},
      {A::Logs, "[hazard] static saw turns", 0.0, 2},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "StartTunnel"},
      {A::LogsNear, "[sound] tunnel reverb comes in", 45.0, 1, "EndTunnel"}},
     {{"humvees", 3010}}},
    {"stunt_1",
     "stunts",
     "StuntLevel",
     1500,
     "",
     {"Flipper"},
     // The car lands off the first kicker on the flipper, which throws it back up.
     {{A::Logs, "[hazard] flipper launches"}, {A::Moves, "Flipper", 1.0}},
     {{"flipper", 588}}},
};

// Test names and messages show the level's key.
void PrintTo(const HazardLevel& level, std::ostream* out)
{
    *out << level.key;
}

class ShippedHazards : public testing::TestWithParam<HazardLevel>
{
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The trees printed after "GO!" and, where the race has a finish, before it.
std::vector<const ObjectDump::Tree*> RaceTrees(const ObjectDump& dump, const HazardLevel& level)
{
    const std::vector<ObjectDump::Line> go = dump.Lines("[level] race start on frame ");
    const std::vector<ObjectDump::Line> finish =
        *level.finish ? dump.Lines(level.finish) : std::vector<ObjectDump::Line>{};
    std::vector<const ObjectDump::Tree*> trees;
    if (go.empty())
        return trees;
    for (const ObjectDump::Tree& printed : dump.trees)
        if (printed.start > go.front().start && (finish.empty() || printed.start < finish.front().start))
            trees.push_back(&printed);
    return trees;
}

void ExpectAction(const ObjectDump& dump, const std::vector<const ObjectDump::Tree*>& trees,
                  const Action& action)
{
    if (action.kind == Action::LogsNear)
    {
        int count = 0;
        for (const ObjectDump::Line& line : dump.Lines(action.what))
        {
            const ObjectDump::Tree* tree = dump.Before(line.start);
            if (!tree)
                tree = dump.After(line.start);
            const std::optional<ObjectDump::Point> car = tree ? tree->Car() : std::nullopt;
            if (!car)
                continue;
            bool near = false;
            for (const ObjectDump::Object* object : tree->All(action.near))
                near = near || object->at.FlatDistanceTo(*car) < action.amount;
            count += near;
        }
        EXPECT_GE(count, action.count) << "\"" << action.what << "\" near " << action.near;
        return;
    }
    if (action.kind == Action::Logs)
    {
        EXPECT_GE(dump.Lines(action.what).size(), static_cast<size_t>(action.count))
            << "\"" << action.what << "\"";
        return;
    }
    std::set<int> before;
    for (const ObjectDump::Object& object : trees.front()->objects)
        before.insert(object.id);
    // Per object id: where it was first seen, how far it went from there, and the frames it was
    // first and last seen on.
    struct Seen
    {
        ObjectDump::Point from;
        double moved = 0.0;
        int first = 0;
        int last = 0;
    };
    std::map<int, Seen> seen;
    for (const ObjectDump::Tree* tree : trees)
        for (const ObjectDump::Object& object : tree->objects)
        {
            const bool matches =
                action.kind == Action::Moves ? object.blueprint == action.what : StartsWith(object.blueprint, action.what);
            if (!matches || (action.kind != Action::Moves && before.count(object.id)))
                continue;
            const auto [at, fresh] = seen.try_emplace(object.id, Seen{object.at, 0.0, tree->frame, tree->frame});
            at->second.moved = std::max(at->second.moved, object.at.DistanceTo(at->second.from));
            at->second.last = tree->frame;
        }
    int count = 0;
    for (const auto& [id, sighting] : seen)
        switch (action.kind)
        {
        case Action::Moves:
            count += sighting.moved > action.amount;
            break;
        case Action::Appears:
            ++count;
            break;
        case Action::Fades:
            ++count;
            EXPECT_LE((sighting.last - sighting.first) / 60.0, action.amount)
                << action.what << " #" << id << " seen from frame " << sighting.first << " to " << sighting.last;
            EXPECT_LT(sighting.last, trees.back()->frame) << action.what << " #" << id << " never went";
            break;
        case Action::Logs:
        case Action::LogsNear:
            break;
        }
    EXPECT_GE(count, action.count) << action.what << (action.kind == Action::Moves ? " moving" : " appearing");
}

// The recorded drive of each level a player can choose that stands hazards (tests/data/e2e/LEVEL.txt),
// played by `tarvic` from the game's real start, meets every hazard placed along its road and
// sees each act: each object of each hazard comes within 25 of the car (beside the road in the
// player's view) at a sampled frame, and what each does shows in the object trees or the log.
// The drive still finishes without a death. Runs of the same drive that end on the frames the
// table names keep a picture of each kind of hazard at work, as build/test-artifacts/hazard_NAME.png:
// the drone over the first straight, the beam across the road, the wheel's fan ahead, the train
// running ahead on the right, the tumbling gate on the left, the charged drone's spark striking
// the canal's wall on the right, the shard building flaring red, the burst mortar shell's glowing
// pieces ahead on the right, the humvees rolling out of their garage ahead on the left and the car
// thrown high off the flipper.
TEST_P(ShippedHazards, TheRecordedDriveMeetsEachHazardAndSeesItAct)
{
    const HazardLevel& level = GetParam();
    const OneLevelTree tree(std::string("hazards-") + level.key, level.levelClass, "one",
                            OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/" +
                                                               std::string(level.setFile) + ".xml"),
                                                      level.key));
    const std::string keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(level.key) + ".txt");
    const int frames = level.frames > 0 ? level.frames : LastFrame(keys);
    const ObjectDump dump(tree.Play({"drive", keys, frames, 15, ""}).out);
    EXPECT_TRUE(dump.Lines("[car] death").empty());
    if (*level.finish)
    {
        ASSERT_FALSE(dump.Lines(level.finish).empty()) << "no finish";
    }
    const std::vector<const ObjectDump::Tree*> trees = RaceTrees(dump, level);
    ASSERT_FALSE(trees.empty());

    std::vector<std::future<void>> shots;
    for (const Picture& picture : level.pictures)
    {
        shots.push_back(std::async(std::launch::async, [&tree, &keys, picture]
                                   { tree.Play({picture.name, keys, picture.frame, 0, "hazard_" + picture.name}); }));
    }

    // The nearest the car came to each object, by object id.
    std::map<int, double> nearest;
    for (const ObjectDump::Tree* printed : trees)
    {
        const std::optional<ObjectDump::Point> car = printed->Car();
        if (!car)
            continue;
        for (const ObjectDump::Object& object : printed->objects)
        {
            const double distance = object.at.DistanceTo(*car);
            if (const auto at = nearest.find(object.id); at == nearest.end() || distance < at->second)
                nearest[object.id] = distance;
        }
    }
    for (const std::string& hazard : level.hazards)
    {
        int found = 0;
        for (const ObjectDump::Object* object : trees.front()->All(hazard))
        {
            ++found;
            EXPECT_LT(nearest[object->id], 25.0) << hazard << " #" << object->id << " at " << object->at.x
                                                 << " " << object->at.y << " " << object->at.z;
        }
        EXPECT_GT(found, 0) << "no " << hazard;
    }
    for (const Action& action : level.actions)
        ExpectAction(dump, trees, action);
    for (std::future<void>& shot : shots)
        shot.get();
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedHazards, testing::ValuesIn(HazardLevels),
                         [](const testing::TestParamInfo<HazardLevel>& info) { return std::string(info.param.key); });

} // namespace
