#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stb_image.h>
#include <string>

// A run of the game that leaves a screenshot: the command (which writes its log to `logPath`
// and its last frame to `picture`) runs, the log is kept, and every pixel of the picture (x
// and y from the top left, RGBA bytes) is handed to the visitor.
struct GameShot
{
    std::string log;
    int width = 0;
    int height = 0;

    template <typename Visit>
    void Take(const std::string& command, const std::string& logPath, const std::string& picture, Visit visit)
    {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::stringstream text;
        text << std::ifstream(logPath).rdbuf();
        log = text.str();
        std::printf("picture: %s\n", picture.c_str());
        int channels = 0;
        const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
            stbi_load(picture.c_str(), &width, &height, &channels, 4), stbi_image_free);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                visit(x, y, pixels.get() + (static_cast<size_t>(y) * width + x) * 4);
    }
};
