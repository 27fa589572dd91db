#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/math/Quat.h"
#include "tests/gameplay/ChaseCameraDriveFixture.h"

#include <algorithm>
#include <cmath>

namespace
{

using namespace Hx;

constexpr const char* DrivingLevel = "Levels/driving.xml";

// The driving sample level with the car's own camera, started at once.
class ChaseCameraDrive : public ChaseCameraDriveFixture
{
protected:
    void EnterAndStart()
    {
        Enter(DrivingLevel);
        FindCarCamera();
        if (HasFatalFailure())
            return;
        StartCamera();
        Drive({}, 30);
    }

    Vec3 CameraPos() { return chase->GetOwner()->GetTransform().GetPos(); }
    // Where the camera is seen from the car: along its right, forward and roof axes.
    Vec3 FromCar()
    {
        const Vec3 d = CameraPos() - car->GetOwner()->GetTransform().GetPos();
        return Vec3(d.Dot(Axis(0)), d.Dot(Axis(1)), d.Dot(Axis(2)));
    }
    void Place(const Vec3& position)
    {
        body->SetOrientation(Quat(1, 0, 0, 0));
        body->SetPosition(position);
        body->SetVelocity(Vec3());
        body->SetAngularVelocity(Vec3());
        body->SaveState();
        car->GetOwner()->GetTransform().SetPos(position);
        car->GetOwner()->GetTransform().SetOrient(Mtx33::Identity());
    }
    static bool Finite(const Vec3& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

// Under gas and boost the camera stays the leash (7) behind and above the car, and the speed
// widens its view (70 to 95 degrees with the blur, from a speed of 20).
TEST_F(ChaseCameraDrive, StaysBehindAndAboveTheCarAndWidensItsViewWithSpeed)
{
    EnterAndStart();
    const std::vector<InputStep> script = {{0, {key_W, key_SHIFT}}};
    size_t next = 0;
    for (int frame = 0; frame < 240; ++frame)
    {
        while (next < script.size() && script[next].frame == frame)
            Hold(script[next++].held);
        Frame();
        const Vec3 seen = FromCar();
        ASSERT_LT(seen.y, -5.0f) << "frame " << frame;
        ASSERT_GT(seen.z, 0.5f) << "frame " << frame;
        ASSERT_LT(std::fabs(seen.x), 2.0f) << "frame " << frame;
        ASSERT_NEAR(70.0f + 25.0f * chase->blurAmount, view->fieldOfView, 1e-3f);
    }
    EXPECT_GT(Velocity().LengthSq(), 400.0f);
    EXPECT_GT(chase->blurAmount, 0.0f);
    EXPECT_GT(view->fieldOfView, 70.0f);
    EXPECT_EQ(chase->tumbleAmount, 0.0f);
}

// Dropped from 6 up the car falls slowly: the camera lets go and tumbles; once the car has
// been back on its wheels for a second the tumble has faded (1 a second) and the chase is on.
TEST_F(ChaseCameraDrive, TumblesWhileTheCarFallsAndTakesUpTheChaseOnItsWheels)
{
    EnterAndStart();
    Place(Position() + Vec3(0.0f, 0.0f, 6.0f));
    Drive({}, 2);
    EXPECT_EQ(car->GetController()->wheelsOnGround, 0);
    EXPECT_EQ(chase->tumbleAmount, 1.0f);
    int onWheels = 0;
    for (int frame = 0; frame < 600 && onWheels < 60; ++frame)
    {
        Frame();
        onWheels = car->GetController()->wheelsOnGround >= 3 ? onWheels + 1 : 0;
    }
    ASSERT_EQ(onWheels, 60);
    // Sixty frame times of 1/60 s add up to a hair under 1 in floats.
    EXPECT_NEAR(0.0f, chase->tumbleAmount, 1e-5f);
}

// A drop of 20 lands hard enough for the body to meet the ground: each contact shakes the
// camera by "Crash Shake Mult" (0.2) x impact speed / 60, at most "Crash Shake Max" (0.3).
// Falling 20 under the game's gravity of 25 gives at most sqrt(2 x 25 x 20) = 31.6 across the
// contact (the springs take some of it), so 0.105 at most.
TEST_F(ChaseCameraDrive, ShakesWhenTheCarLandsHard)
{
    EnterAndStart();
    Place(Position() + Vec3(0.0f, 0.0f, 20.0f));
    Drive({}, 2);
    EXPECT_EQ(chase->shakeX.amplitude, 0.0f);
    float largest = 0.0f;
    for (int frame = 0; frame < 240; ++frame)
    {
        Frame();
        largest = std::max(largest, chase->shakeX.amplitude);
        EXPECT_EQ(chase->shakeX.amplitude, chase->shakeY.amplitude);
    }
    EXPECT_GT(largest, 0.005f);
    EXPECT_LE(largest, 0.2f * 31.63f / 60.0f);
}

// V cycles the views: the long leash backs the camera out to 7 + 6 behind; the bumper view
// sits on the car's "BumperCamPos_" (0, 1.2, 0.6) looking along its forward axis; a third
// press comes back to the normal view.
TEST_F(ChaseCameraDrive, SwitchCarCamCyclesTheViews)
{
    EnterAndStart();
    const auto press = [this]
    {
        Hold({key_V});
        Frame();
        Hold({});
        Frame();
    };
    press();
    Drive({}, 180);
    EXPECT_NEAR(13.0f, -FromCar().y, 0.05f);
    press();
    Drive({}, 60);
    EXPECT_NEAR(0.0f, (FromCar() - Vec3(0.0f, 1.2f, 0.6f)).Length(), 1e-3f);
    EXPECT_GT((-chase->GetOwner()->GetTransform().GetOrient().GetColumn(2)).Dot(Axis(1)), 0.999f);
    press();
    Drive({}, 180);
    EXPECT_NEAR(7.0f, -FromCar().y, 0.05f);
    EXPECT_FALSE(chase->bumperCam);
    EXPECT_FALSE(chase->longLeashCam);
}

// 10,000 frames of everything a player does: driving, steering, boosting, jumping, wings,
// turning and re-centring the camera, switching its views, and soft and hard resets, which
// put the car back under the camera. The camera is never anywhere but at a finite place.
TEST_F(ChaseCameraDrive, StaysFiniteOverALongDriveWithResets)
{
    EnterAndStart();
    const std::vector<std::vector<int>> moves = {
        {key_W},
        {key_W, key_D},
        {key_W, key_SHIFT},
        {key_W, key_SPACE},
        {key_E, key_W},
        {key_W, key_J},
        {key_S, key_I},
        {key_W, key_A, key_L},
        {key_V},
        {key_C, key_W},
        {key_R},
        {key_W, key_K},
        {key_BACK},
        {},
        {key_W, key_SHIFT, key_A},
    };
    int wrecks = 0;
    bool wasWrecked = false;
    for (int frame = 0; frame < 10000; ++frame)
    {
        if (frame % 40 == 0)
            Hold(moves[static_cast<size_t>(frame / 40) % moves.size()]);
        Frame();
        ASSERT_TRUE(Finite(CameraPos())) << "frame " << frame;
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_TRUE(Finite(chase->GetOwner()->GetTransform().GetOrient().GetColumn(axis)))
                << "frame " << frame;
        ASSERT_TRUE(std::isfinite(view->fieldOfView));
        const bool wrecked = car->GetState() == CarLogic::StateWrecked;
        wrecks += wrecked && !wasWrecked;
        wasWrecked = wrecked;
    }
    EXPECT_GT(wrecks, 10);
}

} // namespace
