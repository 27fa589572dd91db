#include "tests/graphics/DeviceFixture.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include "platform/gfx/SaveSurfaceToFile.h"

#include <filesystem>
#include <stb_image.h>

namespace
{

using SaveSurfaceToFileTest = DeviceFixture;

// The pixel at (x, y) of a PNG file, R, G, B, A; empty when the file is no PNG.
std::vector<uint8_t> PngPixel(const std::string& path, int x, int y)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return {};
    std::vector<uint8_t> pixel;
    if (x < width && y < height)
        pixel.assign(pixels + (static_cast<size_t>(y) * width + x) * 4,
                     pixels + (static_cast<size_t>(y) * width + x) * 4 + 4);
    stbi_image_free(pixels);
    return pixel;
}

// A shot replaces the last one whole; a shot that cannot be written in full (a disk that
// fills up part-way) leaves the last one as it was and nothing beside it.
TEST_F(SaveSurfaceToFileTest, AShotReplacesTheOldFileWholeOrNotAtAll)
{
    TempFolder folder;
    folder.Write("Shots/shot.png", "an older picture");
    device->Clear(Gfx::Clear_Target, 0xFFFF0000, 1.0f, 0);
    ASSERT_TRUE(Gfx::SaveSurfaceToFile("Shots/shot.png", *device, nullptr));
    EXPECT_EQ(PngPixel("Shots/shot.png", 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(PngPixel("Shots/shot.png", Width - 1, Height - 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    const std::string red = ReadFile("Shots/shot.png");

    device->Clear(Gfx::Clear_Target, 0xFF0000FF, 1.0f, 0);
    {
        // Far less than the picture, which is at least its PNG header and chunks.
        const FileSizeLimit limit(16);
        EXPECT_FALSE(Gfx::SaveSurfaceToFile("Shots/shot.png", *device, nullptr));
    }
    EXPECT_EQ(ReadFile("Shots/shot.png"), red);
    EXPECT_FALSE(Gfx::SaveSurfaceToFile("Missing/shot.png", *device, nullptr));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator("."))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

} // namespace
