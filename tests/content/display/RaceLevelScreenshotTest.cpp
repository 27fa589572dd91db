#include "game/RegisterComponentTypes.h"
#include "tests/content/RaceLevelFile.h"
#include "tests/graphics/SceneFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Each race level as the player first sees it: the car at the start tunnel's mouth and the
// road ahead, from inside the tunnel.
class RaceLevelPicture : public SceneFixture, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterComponentTypes(factory);
    }
};

// The picture is kept in build/test-artifacts/. The road under the car's nose shows in the
// road's colours (not the black of an unlit surface), and the level's own sky (dusk, night or
// day, as its scenery's theme has it) fills the top of the picture, not the black of a void.
TEST_P(RaceLevelPicture, FromTheStart)
{
    const std::string name = GetParam();
    const Hx::LevelLayerFile* file = LoadLevel(("Levels/" + name + ".xml").c_str());
    ASSERT_NE(file, nullptr);
    RaceLevelFile::NameObjects(*file);
    if (Hx::GameObject* car = factory.CreateObject("Car"))
    {
        car->GetTransform().SetPos(Hx::Vec3(0.0f, 2.0f, 0.75f));
        car->Initialize(0);
    }
    MakeCamera(Hx::Vec3(0.0f, -7.0f, 4.5f), Hx::Vec3(0.0f, 40.0f, 0.0f), 70.0f);
    for (int i = 0; i < 4; ++i)
        Frame();
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/level_" + name + ".png";
    EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
    std::printf("picture: %s\n", path.c_str());

    unsigned x = 0;
    unsigned y = 0;
    ASSERT_TRUE(Project(Hx::Vec3(3.0f, 24.0f, 0.0f), x, y));
    const Rgba road = Pixel(x, y);
    ASSERT_EQ(road.size(), 4u);
    EXPECT_GT(road[0] + road[1] + road[2], 60) << int(road[0]) << " " << int(road[1]) << " " << int(road[2]);
    // The night sky of the skyline is the darkest: a navy blue with stars, well above black.
    double sky = 0.0;
    int samples = 0;
    const unsigned width = static_cast<unsigned>(graphics->backBufferSize[0]);
    for (unsigned row = 2; row < 40; row += 4)
        for (unsigned column = width / 4; column < 3 * width / 4; column += 8)
        {
            const Rgba pixel = Pixel(column, row);
            ASSERT_EQ(pixel.size(), 4u);
            sky += pixel[0] + pixel[1] + pixel[2];
            ++samples;
        }
    EXPECT_GT(sky / samples, 15.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceLevelPicture,
                         testing::Values("campaign_1", "campaign_2", "campaign_3", "challenge_1",
                                         "tutorial_1"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });

} // namespace
