#include "tests/display/CarScreenshotFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

using ChaseCameraScreenshots = CarScreenshotFixture;

// At 0, 5 and 10 seconds of the drive the picture shows the car from behind on the track: the
// camera is behind and above it, and the car's red body is in the middle of the picture.
TEST_F(ChaseCameraScreenshots, ShowTheCarFromBehindOnTheTrack)
{
    Enter("Levels/stunts.xml");
    FindCarCamera();
    if (HasFatalFailure())
        return;
    // The intro car drives out of the start tunnel first; the drive starts when the car is let go.
    for (int frame = 0; frame < 600 && car->GetState() != CarLogic::StateDriving; ++frame)
        TenthDrawnFrame();
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    StartCamera();

    ASSERT_TRUE(drive->LoadFile(TARVIC_TEST_DATA "/input/chase_camera_drive.txt"));
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    for (int second = 0; second <= 10; second += 5)
    {
        SCOPED_TRACE(second);
        while (drive->GetFrame() < second * 60)
            TenthDrawnFrame();
        DrawnFrame();
        const std::string path =
            std::string(TARVIC_ARTIFACT_DIR) + "/chase_camera_" + std::to_string(second) + "s.png";
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());

        const Hx::Vec3 carPosition = car->GetOwner()->GetTransform().GetPos();
        const Hx::Vec3 fromCar = chase->GetOwner()->GetTransform().GetPos() - carPosition;
        EXPECT_LT(fromCar.Dot(Axis(1)), -3.0f);
        EXPECT_GT(fromCar.Dot(Axis(2)), 0.5f);
        EXPECT_GT(carPosition.z, -5.0f) << "off the track";
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(Project(carPosition + Axis(2) * 0.3f, x, y));
        EXPECT_NEAR(graphics->backBufferSize[0] * 0.5f, x, graphics->backBufferSize[0] * 0.2f);
        // The painted tail panel right of the booster's nozzle shows the car's red.
        ASSERT_TRUE(Project(carPosition + Axis(0) * 0.3f - Axis(1) * 1.78f - Axis(2) * 0.1f, x, y));
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        ASSERT_TRUE(graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h));
        const size_t at = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
        ASSERT_LT(at + 2, pixels.size());
        EXPECT_GT(pixels[at], pixels[at + 1] + 30) << int(pixels[at]) << " " << int(pixels[at + 1]);
    }
}

} // namespace
