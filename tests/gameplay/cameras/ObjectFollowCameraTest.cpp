#include "gameplay/cameras/CameraObjectFollowLogic.h"
#include "tests/gameplay/ViewerFixture.h"

#include <cmath>
#include <string>

namespace
{

// The car of the driving level standing on its wheels, and an object-follow camera of the
// content's blueprint chasing it, updated by hand.
class ObjectFollowCamera : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Enter("Levels/driving.xml");
        CameraObjectFollowLogic::tumbleAmount = 0.0f;
        CameraObjectFollowLogic::glideAmount = 0.0f;
        CameraObjectFollowLogic::smoothedUp = Hx::Vec3(0.0f, 0.0f, 1.0f);
        Place(carAt, Hx::Vec3());
        car->GetController()->wheelsOnGround = 4;
        follow = Make<CameraObjectFollowLogic>("FollowCamera", carAt + Hx::Vec3(0.0f, -3.0f, 1.0f));
        ASSERT_NE(follow, nullptr);
    }
    Hx::Vec3 CameraPos() { return follow->GetOwner()->GetTransform().GetLocalPos(); }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            follow->VUpdate(1.0f / 60.0f);
    }

    const Hx::Vec3 carAt = Hx::Vec3(60.0f, 60.0f, 1.0f);
    CameraObjectFollowLogic* follow = nullptr;
};

// Behind the car on its wheels the camera settles at the leash (8.5) behind and "Camera Up"
// (1.4) above, looking at "Target Up" (1.32) above the car; a leash changed on the tweak bar
// takes hold at once, and initialising again puts back 8.5.
TEST_F(ObjectFollowCamera, ItSettlesAtTheLeashBehindTheCar)
{
    Frames(300);
    EXPECT_VEC3_NEAR(carAt + Hx::Vec3(0.0f, -8.5f, 1.4f), CameraPos(), 0.02f);
    const Hx::Vec3 look = (carAt + Hx::Vec3(0.0f, 0.0f, 1.32f)) - CameraPos();
    EXPECT_VEC3_NEAR(look.Normalize() * -1.0f, follow->GetOwner()->GetTransform().GetOrient().GetColumn(2),
                     1e-3f);

    follow->leashDistance = 12.0f;
    Frames(300);
    EXPECT_VEC3_NEAR(carAt + Hx::Vec3(0.0f, -12.0f, 1.4f), CameraPos(), 0.02f);
    follow->VInitialize(0);
    EXPECT_EQ(follow->leashDistance, 8.5f);
}

// A car flying slowly overhead lets the camera go (tumble 1): the camera keeps its line of sight
// straight up to it, with no slope limit to push it aside.
TEST_F(ObjectFollowCamera, ATargetStraightAboveKeepsAVerticalLineOfSight)
{
    car->GetController()->wheelsOnGround = 0;
    follow->GetOwner()->GetTransform().SetPos(carAt - Hx::Vec3(0.0f, 0.0f, 6.0f));
    Frames(1);
    EXPECT_EQ(CameraObjectFollowLogic::tumbleAmount, 1.0f);
    EXPECT_NEAR(CameraPos().x, carAt.x, 1e-3f);
    EXPECT_NEAR(CameraPos().y, carAt.y, 1e-3f);
    EXPECT_LT(CameraPos().z, carAt.z);
}

// Data of another version is reported with the camera's message and read not at all.
TEST_F(ObjectFollowCamera, AnotherVersionIsReportedAndNotRead)
{
    testing::internal::CaptureStdout();
    follow->VSerialize(nullptr, 3);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "unrecognized version on Camera::VLoad <3>\n");
    EXPECT_EQ(follow->targetName, "Car");
}

} // namespace
