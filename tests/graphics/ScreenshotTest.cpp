#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>

namespace
{

// The game's first frames show the loading screen; the screenshot is the last of them.
TEST(Screenshot, TheGameDrawsTheLoadingScreen)
{
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("tarvic-shot-" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(shot);
    const std::string command = "'" TARVIC_EXECUTABLE "' --data '" TARVIC_SOURCE_DIR "/content' --frames 3 "
                                "--screenshot '" +
                                shot.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    std::filesystem::remove(shot);
    auto at = [&](double x, double y)
    {
        const size_t i =
            (static_cast<size_t>(y * height) * static_cast<size_t>(width) + static_cast<size_t>(x * width)) *
            4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // The image of textures/loading2.tga, stretched over the screen: night sky on top, the
    // orange horizon band at 40/64 to 44/64 of the height, then the road. The screen pulses
    // by up to a tenth of its brightness while the preload lists load.
    auto pulsed = [](std::vector<int> shown, std::vector<int> image)
    {
        for (size_t i = 0; i < 3; ++i)
            if (shown[i] < 0.9 * image[i] - 1 || shown[i] > std::min(255.0, 1.1 * image[i] + 1))
                return ::testing::AssertionFailure() << shown[i] << " is not a pulse of " << image[i];
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(pulsed(at(0.5, 0.01), {10, 14, 40}));
    EXPECT_TRUE(pulsed(at(0.5, 42.0 / 64), {255, 140, 20}));
    EXPECT_TRUE(pulsed(at(0.5, 60.0 / 64), {40, 40, 44}));
    EXPECT_TRUE(pulsed(at(0.03, 52.9 / 64), {230, 230, 200}));
    stbi_image_free(pixels);
}

} // namespace
