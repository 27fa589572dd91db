#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace
{

constexpr int Go = 282;
constexpr int Minute = 3600;

double MeanCount(const std::vector<ObjectDump::Tree>& samples, int from, int to)
{
    std::vector<size_t> counts;
    for (const ObjectDump::Tree& sample : samples)
        if (sample.frame > from && sample.frame <= to)
            counts.push_back(sample.objects.size());
    return counts.empty() ? -1.0 : std::accumulate(counts.begin(), counts.end(), 0.0) / counts.size();
}

// Five minutes of the gallery of every spawning hazard (tests/data/Levels/gallery_all.xml) with
// the gas held from "GO!" (tests/data/e2e/gallery_all.txt), at the fixed step, drawing a frame in
// sixty and printing the object tree once a second. A life lasts a few seconds: the car comes down
// the road into the drop point, the shards, the mortar's mines, the humvees and the barrels, is
// wrecked and comes back at the start, dozens of times. By the end of the first minute every
// spawner has been met several times over, so what the first minute's samples peak at is what
// the hazards and the wrecks can have alive at once; the only thing a later sample may add is a
// coincidence those samples missed, at most one more mortar burst (twenty pieces, the explosion and
// its six sparks: 27 objects). So no later sample counts more than the first minute's peak + 27.
// A leak of one object a life would add some ten a minute: each later minute's mean count stays
// within 10 of the first minute's.
TEST(LongRun, FiveMinutesAmongEverySpawningHazardKeepTheObjectCountFlat)
{
    const OneLevelTree tree("long-run", "CampaignLevel", "gallery",
                            OneLevelTree::RaceSet("Everything Gallery", "Every hazard that spawns objects.",
                                                  "gallery_all.xml", 0, false),
                            {{"gallery_all.xml", ReadFile(TARVIC_TEST_DATA "/Levels/gallery_all.xml")}});
    const ObjectDump dump(
        tree.Play({"drive", ReadFile(TARVIC_TEST_DATA "/e2e/gallery_all.txt"), Go + 5 * Minute, 60, ""}, 500)
            .out);
    const std::string& log = dump.log;
    const std::vector<ObjectDump::Tree>& samples = dump.trees;
    ASSERT_FALSE(samples.empty()) << log.substr(0, 4000);
    ASSERT_GT(samples.back().frame, Go + 5 * Minute - 60) << "the run ended early";

    // The car kept meeting the spawners: it was wrecked again and again, and after the first
    // minute each kind of spawned object still turns up.
    size_t deaths = 0;
    for (size_t at = log.find("[car] death"); at != std::string::npos; at = log.find("[car] death", at + 1))
        ++deaths;
    EXPECT_GE(deaths, 20u);
    for (const char* spawned : {"drop_block", "ShardShockwave", "MortarMine", "MineExplosion2", "GunHumvee",
                                "spike_barrel", "DeadCar", "Explosion"})
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                [&](const ObjectDump::Tree& sample)
                                { return sample.frame > Go + Minute && sample.First(spawned); }))
            << spawned << " never seen after the first minute";
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                            [](const ObjectDump::Tree& sample)
                            {
                                return sample.frame > Go + Minute &&
                                       std::any_of(sample.objects.begin(), sample.objects.end(),
                                                   [](const ObjectDump::Object& object)
                                                   { return object.blueprint.starts_with("spark"); });
                            }))
        << "no sparks after the first minute";

    size_t firstMinutePeak = 0;
    for (const ObjectDump::Tree& sample : samples)
        if (sample.frame > Go && sample.frame <= Go + Minute)
            firstMinutePeak = std::max(firstMinutePeak, sample.objects.size());
    const size_t bound = firstMinutePeak + 27;
    for (const ObjectDump::Tree& sample : samples)
        if (sample.frame > Go + Minute)
        {
            EXPECT_LE(sample.objects.size(), bound) << "frame " << sample.frame;
        }
    const double firstMinute = MeanCount(samples, Go, Go + Minute);
    for (int minute = 1; minute < 5; ++minute)
        EXPECT_LE(MeanCount(samples, Go + minute * Minute, Go + (minute + 1) * Minute), firstMinute + 10.0)
            << "minute " << minute + 1;
}

} // namespace
