#include "graphics/components/RenderMesh.h"
#include "hexmoor/math/Quat.h"
#include "levels/GhostFile.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayRecording.h"
#include "tests/display/CarScreenshotFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace Hx;

// A race with a ghost, seen through the car's chase camera on the driving level: the ghost of
// a one-sample run stands between the camera and the car, right on the line of sight to the
// car's middle.
class GhostScreenshot : public CarScreenshotFixture
{
protected:
    void SetUp() override
    {
        CarScreenshotFixture::SetUp();
        if (HasFatalFailure())
            return;
        EnterDrivingLevel();
        if (HasFatalFailure())
            return;
        for (int frame = 1; frame < 60; ++frame)
            TenthDrawnFrame();
        DrawnFrame();
    }

    // Loads and plays a ghost file whose run is the ghost car standing at that pose; it is made
    // at the replay's first tick.
    void PlayGhostAt(const Vec3& position, const Quat& orientation)
    {
        Vo::ReplayRecording run;
        run.actions = {
            {Vo::ReplayAction::Create, 0}, {Vo::ReplayAction::Update, 0}, {Vo::ReplayAction::Update, 0}};
        run.tickEnds = {2, 3};
        run.creationNameIndices = {0};
        run.objectStates = {{orientation, position}, {orientation, position}};
        run.names = {"CarGhost"};
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("tarvic-ghost-" + std::to_string(::getpid()) + ".TzGhostBin"))
                                     .string();
        ASSERT_TRUE(Vo::GhostFile::Save(path, run));
        Vo::ReplayManager_* replays = Vo::ReplayManager_::GetInstance();
        ASSERT_TRUE(replays->LoadGhostFromFile(path, 0, 0));
        std::filesystem::remove(path);
        replays->PlayGhostReplays();
        for (int frame = 0; frame < 12; ++frame)
            DrawnFrame();
    }

    // Shows or hides the car's own body.
    void ShowCar(bool shown)
    {
        if (auto* mesh = static_cast<RenderMesh*>(car->GetOwner()->GetComponent(RenderMesh::ComponentId)))
            mesh->visible = shown;
        DrawnFrame();
    }

    // How much two pictures differ over a square of the picture around where a world point
    // lands: the sum of the red, green and blue differences.
    float Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Vec3& world) const
    {
        float x = 0.0f;
        float y = 0.0f;
        if (!Project(world, x, y) || a.size() != b.size())
            return -1.0f;
        constexpr int Half = 40;
        float sum = 0.0f;
        for (int py = static_cast<int>(y) - Half; py <= static_cast<int>(y) + Half; ++py)
            for (int px = static_cast<int>(x) - Half; px <= static_cast<int>(x) + Half; ++px)
            {
                if (px < 0 || py < 0 || px >= static_cast<int>(pixelsWide) ||
                    py >= static_cast<int>(pixelsHigh))
                    continue;
                const size_t at = (static_cast<size_t>(py) * pixelsWide + static_cast<size_t>(px)) * 4;
                for (size_t channel = 0; channel < 3; ++channel)
                    sum +=
                        std::fabs(static_cast<float>(a[at + channel]) - static_cast<float>(b[at + channel]));
            }
        return sum;
    }
};

// The ghost draws in its colour, see-through, so it reads as a ghost and never hides the car.
// Around the car's middle the ghost stands right in front of it: what the car changes in the
// picture there still shows through the ghost, dimmed by the ghost's layers (a ghost that hid
// the car would leave no difference at all, one that did not draw would leave all of it), and
// the ghost's own colour changes the picture too.
TEST_F(GhostScreenshot, AGhostBetweenTheCameraAndTheCarLetsTheCarShowThrough)
{
    const Vec3 middle = Position();
    const Vec3 camera = view->GetOwner()->GetTransform().GetPos();
    const Vec3 toCamera = camera - middle;
    ASSERT_GT(toCamera.Length(), 6.0f);
    const Vec3 ghostAt = middle + toCamera * (3.5f / toCamera.Length()) - Axis(2) * 0.3f;

    ASSERT_TRUE(Shot("ghost_none"));
    const std::vector<uint8_t> carAlone = pixels;
    ShowCar(false);
    ASSERT_TRUE(Shot("ghost_none_no_car"));
    const std::vector<uint8_t> road = pixels;
    const float car = Difference(carAlone, road, middle);
    ASSERT_GT(car, 0.0f) << "the car must stand out from the road behind it";

    ShowCar(true);
    PlayGhostAt(ghostAt, body->GetQuaternion());
    ASSERT_TRUE(Shot("ghost_race"));
    const std::vector<uint8_t> ghostOverCar = pixels;
    ShowCar(false);
    ASSERT_TRUE(Shot("ghost_race_no_car"));
    const std::vector<uint8_t> ghostOverRoad = pixels;

    const float ghost = Difference(ghostOverRoad, road, middle);
    const float carThroughGhost = Difference(ghostOverCar, ghostOverRoad, middle);
    std::printf("car %.0f, ghost %.0f, car through the ghost %.0f\n", car, ghost, carThroughGhost);
    EXPECT_GT(ghost, 0.2f * car) << "the ghost shows";
    EXPECT_GT(carThroughGhost, 0.15f * car) << "the car shows through the ghost";
    EXPECT_LT(carThroughGhost, 0.85f * car) << "the ghost dims the car behind it";
}

} // namespace
