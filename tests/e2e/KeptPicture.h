#pragma once
#include <algorithm>
#include <stb_image.h>
#include <string>

// A picture a game run kept in build/test-artifacts/, read back for what a player would see in it.
class KeptPicture
{
public:
    // The pixels of `picture` for which `counts(x, y, width, height, rgb)` holds; -1 when the
    // picture does not read.
    template <typename Test>
    static int Count(const std::string& picture, Test counts)
    {
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels)
            return -1;
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += counts(x, y, width, height, pixels + 3 * (y * width + x)) ? 1 : 0;
        stbi_image_free(pixels);
        return count;
    }

    // Pure white pixels between columns `from` and `to` (the bars' text, the editor's markers).
    static int WhitePixels(const std::string& picture, int from, int to)
    {
        return Count(picture, [&](int x, int, int, int, const unsigned char* p)
                     { return x >= from && x < to && std::min({p[0], p[1], p[2]}) >= 250; });
    }
};
