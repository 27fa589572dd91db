#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>

namespace
{

// The tutorial started as a player starts it, with its recorded drive, pictured a second after
// "GO!" (frame 282): the first distance check asks for the gas prompt, worded for the keyboard
// and read once, which stands in the top middle of the screen.
TEST(TutorialPromptPicture, TheFirstPromptStandsInTheTopMiddle)
{
    const OneLevelTree tree("tutorial-prompt", "TutorialLevel", "tutorial",
                            OneLevelTree::SetWithOnly(
                                ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/tutorial.xml"), "tutorial_1"));
    const OneLevelTree::Output run = tree.Play(
        {"prompt", ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/tutorial_1.txt"), 350, 60, "tutorial_prompt"});
    EXPECT_NE(run.out.find("[announcer] 0x4FC21801"), std::string::npos) << run.out.substr(0, 4000);

    // The prompt is the car's: one display in the race, made from its blueprint.
    const ObjectDump dump(run.out);
    ASSERT_FALSE(dump.trees.empty());
    int displays = 0;
    for (const ObjectDump::Object& object : dump.trees.back().objects)
        if (object.name == "Tutorial_Display")
        {
            ++displays;
            EXPECT_EQ(object.blueprint, "tutorialinfodisplay");
        }
    EXPECT_EQ(displays, 1);

    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/tutorial_prompt.png";
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    // The pale yellow letters, pulsing over the dusk sky (whose blue is its strongest colour):
    // red and green at least blue, red well above it. The top fifth of the screen holds them
    // in its middle, and little of their colour at its sides.
    int middle = 0;
    int sides = 0;
    for (int y = 0; y < height / 5; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = pixels + 3 * (y * width + x);
            if (p[0] > 90 && p[0] >= p[2] + 10 && p[1] >= p[2])
                ++(x > width / 5 && x < 4 * width / 5 ? middle : sides);
        }
    stbi_image_free(pixels);
    EXPECT_GT(middle, 40);
    EXPECT_LT(sides, middle / 4);
}

} // namespace
