#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;
using Tree = ObjectDump::Tree;

int Count(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// A tree whose only level is the mines gallery (tests/data/Levels/gallery_mines.xml, with every
// line naming `without` left out), started in the campaign's level class as a player starts it.
OneLevelTree GalleryTree(const std::string& name, const std::string& without)
{
    std::istringstream level(ReadFile(TARVIC_TEST_DATA "/Levels/gallery_mines.xml"));
    std::string gallery;
    for (std::string line; std::getline(level, line);)
        if (without.empty() || line.find(without) == std::string::npos)
            gallery += line + "\n";
    return OneLevelTree(
        "gallery-mines-" + name, "CampaignLevel", "one",
        OneLevelTree::RaceSet("Mines Gallery", "Mines and mortars.", "gallery_mines.xml", 1, true),
        {{"gallery_mines.xml", gallery}});
}

// One run with gas held from the first frame, printing its object tree every 2 frames and
// keeping its last frame as build/test-artifacts/gallery_<name>.png.
OneLevelTree::Output Play(const OneLevelTree& tree, const std::string& name, int frames)
{
    return tree.Play({name, "1 key_W\n", frames, 2, "gallery_" + name});
}

// How many pixels of the picture are fire: bright, red over blue.
int FirePixels(const std::filesystem::path& picture)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(picture.string().c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int fire = 0;
    for (int i = 0; i < width * height; ++i)
    {
        const unsigned char* p = pixels + i * 3;
        fire += p[0] > 200 && p[1] > 90 && p[2] < 0.6 * p[0];
    }
    stbi_image_free(pixels);
    return fire;
}

// Whether the car's death stands in the log between the two trees: it died as the hazard
// blew up.
bool DiedBetween(const std::string& log, const Tree& before, const Tree& after)
{
    const size_t death = log.find("[car] death");
    return before.start < death && death < after.start;
}

const Point MinePlace{0, 60, 1.8};
const Point GunPlace{0, 150, 1.2};

// Two runs side by side, gas held from the start of the gallery.
//
// The whole gallery: the air mine floating over the road at y 60 comes off its place to meet
// the car; the car dies of its deadly shell (death cause 2) right at it and the mine goes,
// leaving its explosion by the wreck. The picture (build/test-artifacts/gallery_airmine.png)
// shows the fireball over the wreck.
//
// The gallery without the mine: the car reaches the mortar on the road at y 150, which faces
// it. The gun fires one shell as the car comes within 25; the shell flies at the car and kills
// it (death cause 2), blowing up as "MineExplosion2" and its twenty pieces by the car. The picture
// (build/test-artifacts/gallery_mortar.png) shows the blast in front of the wreck.
TEST(GalleryMines, TheAirMineBlowsUpOnTheCarAndTheMortarFiresAtIt)
{
    const OneLevelTree mineTree = GalleryTree("airmine", "");
    const OneLevelTree mortarTree = GalleryTree("mortar", "AirMineParent");
    const std::filesystem::path minePicture = TARVIC_ARTIFACT_DIR "/gallery_airmine.png";
    const std::filesystem::path mortarPicture = TARVIC_ARTIFACT_DIR "/gallery_mortar.png";
    std::future<OneLevelTree::Output> mortarRun =
        std::async(std::launch::async, [&] { return Play(mortarTree, "mortar", 655); });
    const OneLevelTree::Output mineRun = Play(mineTree, "airmine", 500);
    const std::string& mineLog = mineRun.out;
    const std::string mortarLog = mortarRun.get().out;

    {
        SCOPED_TRACE("air mine");
        const std::string& log = mineLog;
        ASSERT_NE(log.find("[level] race start"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(Count(log, "[car] death, cause 2"), 1);
        EXPECT_EQ(Count(log, "[car] death"), 1);
        const ObjectDump dump(log);
        const std::vector<Tree>& trees = dump.trees;
        const Tree* blast = dump.FirstWith("MineExplosion");
        ASSERT_NE(blast, nullptr) << "the mine never blew up";
        ASSERT_NE(blast, &trees.front());
        const Tree& before = *(blast - 1);
        ASSERT_TRUE(before.First("AirMine") && before.Car());
        EXPECT_LT(before.First("AirMine")->at.DistanceTo(*before.Car()), 4.0);
        EXPECT_TRUE(DiedBetween(log, before, *blast));
        EXPECT_FALSE(blast->First("AirMine"));
        EXPECT_LT(blast->First("MineExplosion")->at.DistanceTo(MinePlace), 8.0);
        // Until the car came near, the mine bobbed at its place: 0.6 either way of a point up to 0.6
        // off it, as its bob starts at a random phase.
        for (const Tree& tree : trees)
        {
            const ObjectDump::Object* mine = tree.First("AirMine");
            if (tree.frame < before.frame - 60 && mine)
            {
                EXPECT_LT(mine->at.DistanceTo(MinePlace), 1.5) << "frame " << tree.frame;
            }
        }
        EXPECT_EQ(Count(mineRun.err, "not registered"), 0) << mineRun.err;
        EXPECT_GT(FirePixels(minePicture), 100) << minePicture;
    }
    {
        SCOPED_TRACE("mortar");
        const std::string& log = mortarLog;
        ASSERT_NE(log.find("[level] race start"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(Count(log, "[car] death, cause 2"), 1);
        const ObjectDump dump(log);
        const std::vector<Tree>& trees = dump.trees;
        const Tree* fired = dump.FirstWith("MortarMine");
        ASSERT_NE(fired, nullptr) << "the mortar never fired";
        ASSERT_NE(fired, &trees.front());
        ASSERT_TRUE(fired->Car() && (fired - 1)->Car());
        EXPECT_LT(fired->Car()->DistanceTo(GunPlace), 26.0);
        EXPECT_GT((fired - 1)->Car()->DistanceTo(GunPlace), 24.0);
        EXPECT_LT(fired->First("MortarMine")->at.DistanceTo(GunPlace), 2.0);
        size_t shells = 0;
        for (const Tree& tree : trees)
            shells = std::max(shells, tree.All("MortarMine").size());
        EXPECT_EQ(shells, 1u);
        const Tree* blast = dump.FirstWith("MineExplosion2");
        ASSERT_NE(blast, nullptr) << "the shell never blew up";
        const Tree& before = *(blast - 1);
        ASSERT_TRUE(before.Car() && before.First("MortarMine"));
        // Two frames apart the shell and the car close by about 4 at their speeds.
        EXPECT_LT(before.First("MortarMine")->at.DistanceTo(*before.Car()), 8.0);
        EXPECT_TRUE(DiedBetween(log, before, *blast));
        ASSERT_TRUE(blast->First("DeadCar"));
        EXPECT_LT(blast->First("MineExplosion2")->at.DistanceTo(blast->First("DeadCar")->at), 8.0);
        int pieces = 0;
        for (const ObjectDump::Object& object : blast->objects)
            pieces += object.blueprint.rfind("mineGib", 0) == 0;
        EXPECT_EQ(pieces, 20);
        EXPECT_GT(FirePixels(mortarPicture), 100) << mortarPicture;
    }
}

} // namespace
