#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct CampaignLevel
{
    const char* key;
    // The hazards placed along its road, each met by the recorded drive.
    std::vector<std::string> hazards;
    // What its hazards make as they go off while the car passes.
    std::vector<std::string> actions;
};

const CampaignLevel CampaignLevels[] = {
    {"campaign_1", {"Drone", "SliderBlock", "Stomper", "AirMine", "CooldownPad"}, {}},
    {"campaign_2",
     {"Drone", "StaticSaw", "DropShip", "CooldownPad", "Stomper", "AirMine"},
     // The drop ship's block lands with its shockwave.
     {"drop_block", "ShardShockwave"}},
    {"campaign_3",
     {"StaticSaw", "MortarGun", "BlockerLight1", "AirMine", "DropShip", "LaserGate"},
     // The mortar's shell and its burst, the blocker's wall, the drop ship's landing.
     {"MortarMine", "MineExplosion2", "blocker1", "drop_block", "ShardShockwave"}},
};

// Test names and messages show the level's key.
void PrintTo(const CampaignLevel& level, std::ostream* out)
{
    *out << level.key;
}

class CampaignHazards : public testing::TestWithParam<CampaignLevel>
{
};

// The recorded drive of each campaign level (tests/data/e2e/LEVEL.txt) meets every hazard
// placed along its road: each object of each hazard comes within 25 of the car (beside the road
// in the player's view) at a sampled frame of the race, and what the hazards make as they go
// off appears during the race. The drive still finishes without a death.
TEST_P(CampaignHazards, TheRecordedDriveMeetsEachHazardAndLives)
{
    const CampaignLevel& level = GetParam();
    const OneLevelTree tree(
        std::string("hazards-") + level.key, "CampaignLevel", "one",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), level.key));
    const std::string keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(level.key) + ".txt");
    const ObjectDump dump(tree.Play({"drive", keys, LastFrame(keys), 15, ""}).out);
    EXPECT_TRUE(dump.Lines("[car] death").empty());
    const std::vector<ObjectDump::Line> go = dump.Lines("[level] race start on frame ");
    const std::vector<ObjectDump::Line> finish = dump.Lines("[level] race time");
    ASSERT_FALSE(go.empty());
    ASSERT_FALSE(finish.empty()) << "no finish";

    // Every object tree printed from "GO!" until the race time.
    std::vector<const ObjectDump::Tree*> trees;
    for (const ObjectDump::Tree& printed : dump.trees)
        if (printed.start > go.front().start && printed.start < finish.front().start)
            trees.push_back(&printed);
    ASSERT_FALSE(trees.empty());
    // The nearest the car came to each hazard object, by object id.
    std::map<int, double> nearest;
    std::map<std::string, int> made;
    for (const ObjectDump::Tree* printed : trees)
    {
        const std::optional<ObjectDump::Point> car = printed->Car();
        for (const ObjectDump::Object& object : printed->objects)
        {
            ++made[object.blueprint];
            if (!car)
                continue;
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
    for (const std::string& action : level.actions)
        EXPECT_GT(made[action], 0) << "no " << action << " during the race";
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignHazards, testing::ValuesIn(CampaignLevels),
                         [](const testing::TestParamInfo<CampaignLevel>& info)
                         { return std::string(info.param.key); });

} // namespace
