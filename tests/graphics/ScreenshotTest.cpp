#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>

namespace
{

// After the loading screen the game draws its frames through the step list; with no level
// loaded there is nothing in view, and the last frame is the empty scene.
TEST(Screenshot, TheGameWritesItsLastFrame)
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
    EXPECT_GE(width, 640);
    EXPECT_GE(height, 480);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t black = 0;
    for (size_t i = 0; i < count; ++i)
        black += pixels[i * 4] == 0 && pixels[i * 4 + 1] == 0 && pixels[i * 4 + 2] == 0 &&
                 pixels[i * 4 + 3] == 255;
    EXPECT_EQ(black, count);
    stbi_image_free(pixels);
}

} // namespace
