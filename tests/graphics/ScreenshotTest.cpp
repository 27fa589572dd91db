#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stb_image.h>
#include <string>
#include <unistd.h>

namespace
{

struct ImageFree
{
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

struct Image
{
    std::unique_ptr<unsigned char, ImageFree> pixels;
    int width = 0;
    int height = 0;

    const unsigned char* At(int x, int y) const
    {
        return pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

Image Load(const std::string& path)
{
    Image image;
    int channels = 0;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 4));
    return image;
}

// The last picture of `tarvic` run for that many frames, as its own screenshot.
Image Shot(int frames)
{
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("tarvic-shot-" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(shot);
    const std::string command = "'" TARVIC_EXECUTABLE "' --data '" TARVIC_SOURCE_DIR "/content' --frames " +
                                std::to_string(frames) + " --screenshot '" + shot.string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Image image = Load(shot.string());
    std::filesystem::remove(shot);
    return image;
}

// Start-up shows "loading2.tga" over the whole window, its brightness pulsing by a tenth.
// Wherever the texture is of one colour around the texel that a pixel shows, the pixel has
// that colour times one pulse factor.
TEST(Screenshot, TheGameShowsItsLoadingScreenInItsWindow)
{
    const Image picture = Shot(0);
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_GE(picture.width, 640);
    EXPECT_GE(picture.height, 480);
    const Image texture = Load(TARVIC_SOURCE_DIR "/content/textures/loading2.tga");
    ASSERT_NE(texture.pixels, nullptr);

    int checked = 0;
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int y = 0; y < picture.height; y += 7)
        for (int x = 0; x < picture.width; x += 7)
        {
            const int u = (2 * x + 1) * texture.width / (2 * picture.width);
            const int v = (2 * y + 1) * texture.height / (2 * picture.height);
            bool uniform = true;
            for (int dv = -1; dv <= 1; ++dv)
                for (int du = -1; du <= 1; ++du)
                {
                    const int nu = std::clamp(u + du, 0, texture.width - 1);
                    const int nv = std::clamp(v + dv, 0, texture.height - 1);
                    uniform =
                        uniform && std::equal(texture.At(nu, nv), texture.At(nu, nv) + 3, texture.At(u, v));
                }
            if (!uniform)
                continue;
            ++checked;
            const unsigned char* expected = texture.At(u, v);
            const unsigned char* shown = picture.At(x, y);
            for (int channel = 0; channel < 3; ++channel)
            {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " channel " << channel);
                EXPECT_GE(shown[channel] + 2, expected[channel] * 0.9f);
                EXPECT_LE(shown[channel], expected[channel] * 1.1f + 2);
                // One pulse for the whole picture, seen where it neither rounds away nor clips.
                if (expected[channel] >= 64 && expected[channel] <= 230)
                {
                    lowest = std::min(lowest, shown[channel] / static_cast<float>(expected[channel]));
                    highest = std::max(highest, shown[channel] / static_cast<float>(expected[channel]));
                }
            }
            EXPECT_EQ(shown[3], 255);
        }
    EXPECT_GT(checked, picture.width * picture.height / 49 / 4);
    EXPECT_LT(highest - lowest, 0.04f);
}

// After the loading screen the game draws its frames through the step list; three frames into
// the first race level its scene is still faded to black, and the frames cover the loading
// screen with it. Only the race's HUD stands over the black, in the band along the bottom, an
// eighth of the width high.
TEST(Screenshot, TheGameWritesItsLastFrame)
{
    const Image picture = Shot(3);
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_GE(picture.width, 640);
    EXPECT_GE(picture.height, 480);
    const int above = picture.height - picture.width / 8;
    size_t black = 0;
    for (int y = 0; y < above; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const unsigned char* shown = picture.At(x, y);
            black += shown[0] == 0 && shown[1] == 0 && shown[2] == 0 && shown[3] == 255;
        }
    EXPECT_EQ(black, static_cast<size_t>(picture.width) * static_cast<size_t>(above));
}

} // namespace
