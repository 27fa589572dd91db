#include "tests/e2e/DeveloperDrawings.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;

// The mean brightness (0..255) of the lower two thirds of a kept picture: the road and what
// stands on it, below the sky.
double GroundBrightness(const std::string& picture)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    EXPECT_NE(pixels, nullptr) << path;
    if (!pixels)
        return 0.0;
    double sum = 0.0;
    long count = 0;
    for (int y = height / 3; y < height; ++y)
        for (int x = 0; x < width; ++x, ++count)
        {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    stbi_image_free(pixels);
    return count ? sum / static_cast<double>(count) : 0.0;
}

// The kept picture's pixels, RGB.
std::vector<unsigned char> Pixels(const std::string& picture)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return {};
    std::vector<unsigned char> copy(pixels, pixels + static_cast<size_t>(width) * height * 3);
    stbi_image_free(pixels);
    return copy;
}

// The first campaign race without the block of scene lights its file ends with.
std::string WithoutSceneLights(const std::string& level)
{
    std::istringstream in(level);
    std::string out;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("<!-- The scene lights:") != std::string::npos)
            inBlock = true;
        if (line.find("</GameObjects>") != std::string::npos)
            inBlock = false;
        if (!inBlock)
            out += line + "\n";
    }
    return out;
}

const std::string CampaignSet =
    OneLevelTree::RaceSet("Dockside Sprint", "The first race.", "campaign_1.xml", 1, true);

// The first campaign race from its level class, the gas held from "GO!" (frame 283): two
// seconds later the car runs between the street lamps of the first straight, under the chase
// camera. The same moment without the level's scene lights is darker below the sky: the lamps,
// the ring and the spotlight light the road and the posts. The spinning ring's four lights
// keep their 90 degree spacing at the ring's radius (5) and height (7) about its hub at
// (0, 95, 7) while they turn, and the blimp cruises on. Run again, the race shows the same.
TEST(SceneLights, TheLampsLightTheFirstStraight)
{
    const OneLevelTree lit("scene-lights", "CampaignLevel", "gallery", CampaignSet);
    const OneLevelTree dark("scene-dark", "CampaignLevel", "gallery", CampaignSet,
                            {{"campaign_1.xml", WithoutSceneLights(ReadFile(
                                                    TARVIC_SOURCE_DIR "/content/Levels/campaign_1.xml"))}});
    const OneLevelTree::Output output = lit.Play({"lit", "283 key_W\n", 420, 10, "scene_lights_campaign_1"});
    dark.Play({"dark", "283 key_W\n", 420, 10, "scene_lights_campaign_1_dark"});
    const OneLevelTree::Output again =
        lit.Play({"again", "283 key_W\n", 420, 10, "scene_lights_campaign_1_again"});
    const ObjectDump run(output.out);
    ASSERT_NE(run.log.find("[level] CampaignLevel loads Levels/campaign_1.xml"), std::string::npos)
        << run.log.substr(0, 4000);
    EXPECT_EQ(output.err.find("warning in function"), std::string::npos) << output.err.substr(0, 4000);
    EXPECT_EQ(DeveloperDrawings::InPlay(output.out), "");

    // The lights' random draws come from the engine's stream: a second run places every object
    // the same and draws the same picture.
    const ObjectDump second(again.out);
    ASSERT_EQ(second.trees.size(), run.trees.size());
    for (size_t i = 0; i < run.trees.size(); ++i)
    {
        ASSERT_EQ(second.trees[i].objects.size(), run.trees[i].objects.size()) << run.trees[i].frame;
        for (size_t j = 0; j < run.trees[i].objects.size(); ++j)
        {
            const ObjectDump::Object& a = run.trees[i].objects[j];
            const ObjectDump::Object& b = second.trees[i].objects[j];
            EXPECT_EQ(a.blueprint, b.blueprint);
            EXPECT_EQ(a.at.DistanceTo(b.at), 0.0) << a.blueprint << " after frame " << run.trees[i].frame;
        }
    }
    EXPECT_EQ(Pixels("scene_lights_campaign_1"), Pixels("scene_lights_campaign_1_again"));

    const double litBrightness = GroundBrightness("scene_lights_campaign_1");
    const double darkBrightness = GroundBrightness("scene_lights_campaign_1_dark");
    EXPECT_GT(litBrightness, darkBrightness * 1.05) << litBrightness << " against " << darkBrightness;

    ASSERT_GE(run.trees.size(), 2u);
    const Point hub{0.0, 95.0, 7.0};
    std::vector<double> firstAngles;
    for (const ObjectDump::Tree* tree : {&run.trees.front(), &run.trees.back()})
    {
        SCOPED_TRACE(tree->frame);
        // The car's back lights are made from the same blueprint: the ring's lights are the ones
        // about the hub.
        std::vector<const ObjectDump::Object*> ring;
        for (const ObjectDump::Object* light : tree->All("CircularSpinningLight"))
            if (light->at.FlatDistanceTo(hub) < 20.0)
                ring.push_back(light);
        ASSERT_EQ(ring.size(), 4u);
        std::vector<double> angles;
        for (const ObjectDump::Object* light : ring)
        {
            EXPECT_NEAR(light->at.FlatDistanceTo(hub), 5.0, 0.01);
            EXPECT_NEAR(light->at.z, 7.0, 0.01);
            angles.push_back(std::atan2(light->at.y - hub.y, light->at.x - hub.x));
        }
        for (size_t i = 1; i < angles.size(); ++i)
            EXPECT_NEAR(std::remainder(angles[i] - angles[0] - static_cast<double>(i) * M_PI / 2, 2 * M_PI),
                        0.0, 0.01);
        if (firstAngles.empty())
            firstAngles = angles;
        else
            // 1.2 radians a second over the frames between the two trees.
            EXPECT_NEAR(std::remainder(angles[0] - firstAngles[0] -
                                           1.2 * (tree->frame - run.trees.front().frame) / 60.0,
                                       2 * M_PI),
                        0.0, 0.02);
    }
    // 6 a second: over the sixth of a second between two trees its turn barely bends the path.
    int steps = 0;
    for (size_t i = 1; i < run.trees.size(); ++i)
    {
        const ObjectDump::Object* before = run.trees[i - 1].First("Blimp");
        const ObjectDump::Object* after = run.trees[i].First("Blimp");
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        const double seconds = (run.trees[i].frame - run.trees[i - 1].frame) / 60.0;
        EXPECT_NEAR(after->at.DistanceTo(before->at) / seconds, 6.0, 0.06) << run.trees[i].frame;
        ++steps;
    }
    EXPECT_GT(steps, 30);
    EXPECT_EQ(run.trees.back().All("searchlight1").size(), 1u);
}

// The main menu from its level class, as the splash hands over to it: its camera plays its two
// pans in turn. On the first, "menu_cam" slides from (-4.5, -9.5, 2.2) to (2, -9.6, 2.3) at
// 0.3251 a second (20 s), then the second pan takes over from (1.5, -8.2, 1.5) toward
// (-3.8, -8.6, 1.6). The menu's scene lights stand around the car on show and light it: the
// same moment without them is darker below the sky.
TEST(SceneLights, TheMenuCameraPlaysItsPans)
{
    const OneLevelTree tree("menu-pans", "MainMenuLevel", "gallery", CampaignSet);
    const OneLevelTree dark(
        "menu-dark", "MainMenuLevel", "gallery", CampaignSet,
        {{"an_menu_level.xml",
          WithoutSceneLights(ReadFile(TARVIC_SOURCE_DIR "/content/Levels/an_menu_level.xml"))}});
    const OneLevelTree::Output output = tree.Play({"menu", "", 1500, 30, ""});
    tree.Play({"picture", "", 400, 400, "scene_lights_menu"});
    dark.Play({"dark", "", 400, 400, "scene_lights_menu_dark"});
    const double litBrightness = GroundBrightness("scene_lights_menu");
    const double darkBrightness = GroundBrightness("scene_lights_menu_dark");
    EXPECT_GT(litBrightness, darkBrightness * 1.05) << litBrightness << " against " << darkBrightness;
    const ObjectDump run(output.out);
    EXPECT_EQ(output.err.find("warning in function"), std::string::npos) << output.err.substr(0, 4000);
    const Point startA{-4.5, -9.5, 2.2}, endA{2.0, -9.6, 2.3}, startB{1.5, -8.2, 1.5}, endB{-3.8, -8.6, 1.6};
    // How far along the segment the point lies (0..1), and how far off its line.
    const auto along = [](const Point& p, const Point& a, const Point& b, double& off)
    {
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double length2 = dx * dx + dy * dy + dz * dz;
        const double s = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2;
        off = std::hypot(p.x - (a.x + s * dx), p.y - (a.y + s * dy), p.z - (a.z + s * dz));
        return s;
    };
    int onA = 0, onB = 0;
    int firstFrame = -1;
    double firstProgress = 0.0;
    for (const ObjectDump::Tree& sample : run.trees)
    {
        const ObjectDump::Object* camera = nullptr;
        for (const ObjectDump::Object& object : sample.objects)
            if (object.name == "menu_cam")
                camera = &object;
        if (!camera)
            continue;
        SCOPED_TRACE(sample.frame);
        double off = 0.0;
        const double s = along(camera->at, startA, endA, off);
        if (off < 0.01 && s >= 0.0 && s <= 1.0 && onB == 0)
        {
            ++onA;
            if (firstFrame < 0)
            {
                firstFrame = sample.frame;
                firstProgress = s;
            }
            else
                // 20 s from end to end.
                EXPECT_NEAR(s - firstProgress, (sample.frame - firstFrame) / 60.0 / 20.0, 0.01);
            continue;
        }
        const double t = along(camera->at, startB, endB, off);
        EXPECT_LT(off, 0.01) << "the camera is on neither pan";
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        ++onB;
    }
    EXPECT_GT(onA, 10);
    EXPECT_GT(onB, 3);
    const Point turntable{0.0, 0.0, 3.4};
    int ring = 0;
    for (const ObjectDump::Object* light : run.trees.back().All("CircularSpinningLight"))
        ring += light->at.FlatDistanceTo(turntable) < 5.0 ? 1 : 0;
    EXPECT_EQ(ring, 4);
}

// With the developer keys on, F2 in a race (frame 330) puts a fly camera where the chase camera
// looks from; W, still held for the car, flies it forward at 20 a second; F2 again (frame 400)
// takes it away.
TEST(SceneLights, F2FliesTheDevelopersCamera)
{
    const OneLevelTree tree("fly-camera", "CampaignLevel", "gallery", CampaignSet);
    {
        const std::string config = ReadFile((tree.root / "data" / "config" / "core_config.ini").string());
        std::ofstream(tree.root / "data" / "config" / "core_config.ini")
            << std::regex_replace(config, std::regex("DevKeys=false"), "DevKeys=true");
    }
    const OneLevelTree::Output output = tree.Play(
        {"fly", "283 key_W\n330 key_W key_F2\n331 key_W\n400 key_W key_F2\n401 key_W\n", 460, 10, ""});
    const ObjectDump run(output.out);
    EXPECT_NE(run.log.find("[camera] fly camera on"), std::string::npos);
    EXPECT_NE(run.log.find("[camera] fly camera off"), std::string::npos);
    const ObjectDump::Tree* first = run.At(340);
    const ObjectDump::Tree* later = run.At(390);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    const ObjectDump::Object* from = first->First("DebugCamera");
    const ObjectDump::Object* to = later->First("DebugCamera");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_NEAR(to->at.DistanceTo(from->at), 20.0 * 50 / 60.0, 0.5);
    ASSERT_NE(run.At(450), nullptr);
    EXPECT_EQ(run.At(450)->First("DebugCamera"), nullptr);
}

} // namespace
