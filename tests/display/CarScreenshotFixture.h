#pragma once
#include "graphics/GraphicsManager_.h"
#include "hexmoor/math/Vec4.h"
#include "tests/gameplay/ChaseCameraDriveFixture.h"
#include "tests/graphics/WindowedGraphics.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The car's levels drawn through its own chase camera while it drives.
class CarScreenshotFixture : public ChaseCameraDriveFixture
{
protected:
    void SetUp() override
    {
        ChaseCameraDriveFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartGraphics(graphics));
    }
    void TearDown() override
    {
        ChaseCameraDriveFixture::TearDown();
        graphics.reset();
    }

    // The driving level seen through the car's camera, started as a race level starts it.
    void EnterDrivingLevel()
    {
        Enter("Levels/driving.xml");
        FindCarCamera();
        if (HasFatalFailure())
            return;
        StartCamera();
    }

    void DrawnFrame()
    {
        Frame();
        graphics->VUpdate(1.0f / 60.0f);
    }

    // A frame that is drawn only as every tenth one, as `tarvic --draw-every 10` draws: a shot
    // needs only its own frame drawn.
    void TenthDrawnFrame()
    {
        graphics->SetDrawing(++framesRun % 10 == 0);
        DrawnFrame();
        graphics->SetDrawing(true);
    }

    // Where a world point lands in the picture, in pixels from the top left.
    bool Project(const Hx::Vec3& world, float& x, float& y) const
    {
        const Hx::Vec4 clip = view->projection * (view->view * Hx::Vec4(world, 1.0f));
        if (clip.w <= 0.0f)
            return false;
        x = (clip.x / clip.w * 0.5f + 0.5f) * graphics->backBufferSize[0];
        y = (0.5f - clip.y / clip.w * 0.5f) * graphics->backBufferSize[1];
        return x >= 0.0f && y >= 0.0f && x < graphics->backBufferSize[0] && y < graphics->backBufferSize[1];
    }

    // Saves the last frame as <name>.png in the test artifacts and keeps its pixels (RGBA,
    // rows from the top).
    bool Shot(const std::string& name)
    {
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name + ".png";
        std::printf("picture: %s\n", path.c_str());
        return graphics->SaveScreenshot(path.c_str()) &&
               graphics->GetDevice()->ReadPixels(nullptr, pixels, pixelsWide, pixelsHigh);
    }

    // The mean of red, green and blue of the last shot over a square around where a world point
    // lands; -1 outside the picture.
    Hx::Vec3 MeanColour(const Hx::Vec3& world, int half = 3) const
    {
        float x = 0.0f;
        float y = 0.0f;
        if (!Project(world, x, y) || pixels.empty())
            return Hx::Vec3(-1.0f, -1.0f, -1.0f);
        Hx::Vec3 sum;
        int count = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
            {
                const int px = static_cast<int>(x) + dx;
                const int py = static_cast<int>(y) + dy;
                if (px < 0 || py < 0 || px >= static_cast<int>(pixelsWide) ||
                    py >= static_cast<int>(pixelsHigh))
                    continue;
                const size_t at = (static_cast<size_t>(py) * pixelsWide + static_cast<size_t>(px)) * 4;
                sum = sum + Hx::Vec3(pixels[at], pixels[at + 1], pixels[at + 2]);
                ++count;
            }
        return count ? sum * (1.0f / static_cast<float>(count)) : Hx::Vec3(-1.0f, -1.0f, -1.0f);
    }

    std::unique_ptr<Vo::GraphicsManager_> graphics;
    std::vector<uint8_t> pixels;
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    int framesRun = 0;
};
