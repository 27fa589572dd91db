#pragma once
#include <algorithm>
#include <stb_image.h>
#include <string>
#include <vector>

// A picture a game run kept in build/test-artifacts/, read back for what a player would see in it.
class KeptPicture
{
public:
    // A picture's size and its RGB bytes, row by row from the top left; empty when it does not
    // read.
    struct Pixels
    {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;

        const unsigned char* At(int x, int y) const { return rgb.data() + 3 * (y * width + x); }
    };

    static Pixels Read(const std::string& picture)
    {
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
        Pixels read;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &read.width, &read.height, &channels, 3);
        if (!pixels)
            return Pixels{};
        read.rgb.assign(pixels, pixels + 3 * read.width * read.height);
        stbi_image_free(pixels);
        return read;
    }

    // The pixels of `picture` for which `counts(x, y, width, height, rgb)` holds; -1 when the
    // picture does not read.
    template <typename Test> static int Count(const std::string& picture, Test counts)
    {
        const Pixels read = Read(picture);
        if (read.rgb.empty())
            return -1;
        int count = 0;
        for (int y = 0; y < read.height; ++y)
            for (int x = 0; x < read.width; ++x)
                count += counts(x, y, read.width, read.height, read.At(x, y)) ? 1 : 0;
        return count;
    }

    // Pure white pixels between columns `from` and `to` (the bars' text, the editor's markers).
    static int WhitePixels(const std::string& picture, int from, int to)
    {
        return Count(picture,
                     [&](int x, int, int, int, const unsigned char* p) {
                         return x >= from && x < to && std::min({p[0], p[1], p[2]}) >= 250;
                     });
    }
};
