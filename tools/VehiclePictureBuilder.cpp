// Builds the vehicle-select pictures into the data tree: textures/vehicle_<name>.tga for each
// car while unlocked (its body colour), textures/vehicle_<name>_locked.tga (grey, barred), and
// textures/levelimage_none.tga, the picture of an entry without one.
// Usage: build_vehicle_pictures DATA_DIR
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int Width = 128;
constexpr int Height = 64;

struct Car
{
    const char* name;
    uint8_t r, g, b;
    // The roof's share of the body length: a low racer or a tall van.
    float roof;
};

const Car Cars[] = {
    {"vizaviroziv", 220, 60, 40, 0.45f},
    {"zuviraz", 60, 120, 210, 0.8f},
};

using Picture = std::vector<uint8_t>;

void Put(Picture& picture, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    uint8_t* pixel = &picture[(static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 4];
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = 255;
}

// A side view: body, roof and two wheels on a dark ground.
Picture Draw(const Car& car, bool locked)
{
    Picture picture(static_cast<size_t>(Width) * Height * 4);
    const uint8_t grey = static_cast<uint8_t>((car.r + car.g + car.b) / 3);
    const uint8_t r = locked ? grey : car.r;
    const uint8_t g = locked ? grey : car.g;
    const uint8_t b = locked ? grey : car.b;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Put(picture, x, y, 24, 28, 36);
    for (int y = 24; y < 44; ++y)
        for (int x = 16; x < 112; ++x)
            Put(picture, x, y, r, g, b);
    const int roofEnd = 32 + static_cast<int>(car.roof * 72.0f);
    for (int y = 10; y < 24; ++y)
        for (int x = 32; x < roofEnd; ++x)
            Put(picture, x, y, r, g, b);
    for (int centre : {36, 92})
        for (int y = 36; y < 56; ++y)
            for (int x = centre - 10; x <= centre + 10; ++x)
                if ((x - centre) * (x - centre) + (y - 46) * (y - 46) <= 100)
                    Put(picture, x, y, 16, 16, 16);
    if (locked)
        for (int x = 0; x < Width; ++x)
            for (int t = 0; t < 3; ++t)
                Put(picture, x, x / 2 + t, 200, 40, 40);
    return picture;
}

bool Write(const std::filesystem::path& path, const Picture& picture)
{
    if (stbi_write_tga(path.string().c_str(), Width, Height, 4, picture.data()))
        return true;
    std::fprintf(stderr, "build_vehicle_pictures: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: build_vehicle_pictures DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::filesystem::create_directories(folder);
    bool written = true;
    for (const Car& car : Cars)
    {
        written = Write(folder / ("vehicle_" + std::string(car.name) + ".tga"), Draw(car, false)) && written;
        written = Write(folder / ("vehicle_" + std::string(car.name) + "_locked.tga"), Draw(car, true)) && written;
    }
    Picture none(static_cast<size_t>(Width) * Height * 4);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Put(none, x, y, 40, 40, 48);
    written = Write(folder / "levelimage_none.tga", none) && written;
    return written ? 0 : 1;
}
