#include "tests/gameplay/ChaseCameraWorld.h"

#include "gameplay/cameras/CameraVectors.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/math/Mtx33.h"

#include <gtest/gtest.h>

namespace
{

TEST(ChaseCamera, ResetSnapsBehindAndAboveTheCarLookingAtItsRoof)
{
    ChaseCameraWorld world;
    // The car faces +X with its roof up: right is -Y.
    world.CarTransform().SetOrient(Hx::Mtx33(Hx::Vec3(0, -1, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, 1)));
    world.camera->fieldOfView = 100.0f;
    world.chase->blurAmount = 0.5f;
    world.graphics.radialColor = Hx::Vec4(0.1f, 0.2f, 0.3f, 0.9f);
    world.chase->Reset();

    EXPECT_VEC3_NEAR(Hx::Vec3(3.0f, 20.0f, 3.0f), world.CameraPos(), 1e-5f);
    // Looking at (10, 20, 2): local Z points back from there to the camera, local Y is up.
    const Hx::Mtx33& axes = world.CameraTransform().GetOrient();
    EXPECT_VEC3_NEAR(Hx::Vec3(-7.0f, 0.0f, 1.0f).Normalize(), axes.GetColumn(2), 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, -1.0f, 0.0f), axes.GetColumn(0), 1e-5f);
    EXPECT_GT(axes.GetColumn(1).z, 0.9f);
    EXPECT_EQ(world.camera->fieldOfView, 70.0f);
    EXPECT_EQ(world.chase->blurAmount, 0.0f);
    EXPECT_EQ(world.graphics.radialColor.w, 0.0f);
    EXPECT_EQ(world.graphics.radialColor.x, 0.1f);
    EXPECT_TRUE(world.CameraTransform().GetRotation().IsZero());
    EXPECT_TRUE(world.CameraTransform().GetVelocity().IsZero());
}

TEST(ChaseCamera, ResetWithoutTheTargetOnlyClearsItsState)
{
    ChaseCameraWorld world;
    world.chase->targetName = "Nobody";
    world.CameraTransform().SetPos(Hx::Vec3(1, 2, 3));
    world.chase->tumbleAmount = 1.0f;
    world.chase->Reset();
    EXPECT_EQ(world.chase->tumbleAmount, 0.0f);
    EXPECT_EQ(world.camera->fieldOfView, 70.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(1, 2, 3), world.CameraPos(), 0.0f);
    // In chase mode a missing target leaves the camera where it is.
    world.Frame();
    EXPECT_VEC3_NEAR(Hx::Vec3(1, 2, 3), world.CameraPos(), 0.0f);
}

TEST(ChaseCamera, AZeroTimeStepChangesNothing)
{
    ChaseCameraWorld world;
    world.CameraTransform().SetPos(Hx::Vec3(0, 0, 5));
    world.chase->fade = 0.5f;
    world.chase->resetPending = true;
    Hx::Input_::HandleKey(ChaseCameraWorld::SwitchKey, true);
    world.input.VUpdate(0.0f);
    world.chase->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 5), world.CameraPos(), 0.0f);
    EXPECT_EQ(world.chase->fade, 0.5f);
    EXPECT_TRUE(world.chase->resetPending);
    EXPECT_FALSE(world.chase->longLeashCam);
}

// On the ground and at rest the camera keeps the leash horizontally: a farther camera is
// pulled in to exactly the leash in one frame, a nearer one moves out by a tenth of the gap,
// and its height above the car shrinks with it.
TEST(ChaseCamera, KeepsTheLeashBehindAndAboveTheCar)
{
    struct Case
    {
        float startBehind;
        float behind;
        float above;
    };
    const Case cases[] = {
        {20.0f, 7.0f, 2.0f},
        {3.0f, 3.4f, 2.0f * 3.4f / 7.0f},
    };
    for (const Case& c : cases)
    {
        ChaseCameraWorld world;
        world.CameraTransform().SetPos(Hx::Vec3(10.0f, 20.0f - c.startBehind, 2.0f));
        world.Frame(0.1f);
        SCOPED_TRACE(c.startBehind);
        EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 20.0f - c.behind, 1.0f + c.above), world.CameraPos(), 1e-4f);
    }
}

TEST(ChaseCamera, HoldingCamCenterKeepsItSnappedBehind)
{
    ChaseCameraWorld world;
    world.CameraTransform().SetPos(Hx::Vec3(30.0f, 0.0f, 9.0f));
    Hx::Input_::HandleKey(ChaseCameraWorld::CenterKey, true);
    for (int i = 0; i < 3; ++i)
    {
        world.Frame();
        EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 13.0f, 3.0f), world.CameraPos(), 1e-4f);
    }
}

// Tumble: on three wheels it fades at 1 per second; in the air a slow, sliding, bouncing or
// spinning car lets go at once, a fast straight flight fades it, and in between it holds.
TEST(ChaseCamera, TumblesWhileTheCarFliesOutOfControl)
{
    struct Case
    {
        int wheels;
        Hx::Vec3 velocity; // right, forward, up of the car facing +Y
        Hx::Vec3 spin;
        float tumble;
    };
    const Case cases[] = {
        {3, Hx::Vec3(30, 5, 30), Hx::Vec3(10, 0, 0), 0.4f}, {2, Hx::Vec3(0, 24, 0), Hx::Vec3(), 1.0f},
        {0, Hx::Vec3(21, 30, 0), Hx::Vec3(), 1.0f},         {0, Hx::Vec3(0, 30, -21), Hx::Vec3(), 1.0f},
        {0, Hx::Vec3(0, 30, 0), Hx::Vec3(6, 0, 0), 1.0f},   {0, Hx::Vec3(5, 30, -5), Hx::Vec3(3, 0, 0), 0.4f},
        {0, Hx::Vec3(0, 26, 0), Hx::Vec3(), 0.5f},          {0, Hx::Vec3(15, 30, 0), Hx::Vec3(), 0.5f},
    };
    for (const Case& c : cases)
    {
        ChaseCameraWorld world;
        world.car->wheelsOnGround = c.wheels;
        world.Body()->GetLinearVelocity() = c.velocity;
        world.Body()->GetAngularVelocity() = c.spin;
        world.chase->tumbleAmount = 0.5f;
        world.Frame(0.1f);
        EXPECT_NEAR(c.tumble, world.chase->tumbleAmount, 1e-6f)
            << c.wheels << " wheels, velocity " << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z;
    }
}

// In full tumble the camera keeps its line of sight and eases its distance toward the leash,
// while its up drifts back toward the world's.
TEST(ChaseCamera, InFullTumbleKeepsItsLineOfSight)
{
    ChaseCameraWorld world;
    world.car->wheelsOnGround = 0;
    world.CameraTransform().SetPos(Hx::Vec3(10.0f, 8.0f, 6.0f)); // 13 away along (0, -12, 5)
    world.chase->smoothedUp = Hx::Vec3(1, 0, 0);
    world.Frame(0.1f);
    EXPECT_EQ(world.chase->tumbleAmount, 1.0f);
    // 0.7 * 13 + 0.3 * 7 = 11.2 along the same line.
    EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 20.0f, 1.0f) + Hx::Vec3(0.0f, -12.0f, 5.0f) * (11.2f / 13.0f),
                     world.CameraPos(), 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.97f, 0.0f, 0.03f), world.chase->smoothedUp, 1e-6f);
}

// In full tumble the car (10, 20, 1) lies 1 over a ledge whose top is z = 0 from its edge at
// y 18 on, and the camera at (10, 12, -2), below the ledge's top, sees it just over the edge:
// its line of sight puts it at (10, 12.434, -1.837) (0.7 x sqrt(73) + 0.3 x 7 along (0, -8, -3)),
// and it rises a tenth of the way to the camera height (2) over the ledge's top: by 0.384, to
// -1.454. A beam over that place, or a ledge deeper than the leash (7) below the car, leaves it
// where its line of sight puts it.
TEST(ChaseCamera, InTumbleRisesFromBelowTheLedgeTheCarLiesOn)
{
    struct Case
    {
        const char* name;
        float ledgeTop;
        bool beam;
        Hx::Vec3 camera;
        Hx::Vec3 expected;
    };
    const Case cases[] = {
        {"below the ledge", 0.0f, false, Hx::Vec3(10, 12, -2), Hx::Vec3(10, 12.4337f, -1.4537f)},
        {"under a beam", 0.0f, true, Hx::Vec3(10, 12, -2), Hx::Vec3(10, 12.4337f, -1.8374f)},
        // (0, -8, -10) from the car, 0.7 x sqrt(164) + 0.3 x 7 along it.
        {"ledge out of reach", -7.0f, false, Hx::Vec3(10, 12, -9), Hx::Vec3(10, 13.0883f, -7.6396f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChaseCameraWorld world;
        world.car->wheelsOnGround = 0;
        auto box = [&world](const Hx::Vec3& centre, const Hx::Vec3& half)
        {
            Hx::GameObject* object = world.Object(centre);
            world.AddCollider<Vo::ColliderAlignedBox>(object)->SetHalfExtents(half);
            object->Initialize(0);
        };
        box(Hx::Vec3(10, 58, c.ledgeTop - 1.0f), Hx::Vec3(20, 40, 1));
        if (c.beam)
            box(Hx::Vec3(10, 12.45f, -1.3f), Hx::Vec3(1, 0.45f, 0.3f));
        world.CameraTransform().SetPos(c.camera);
        world.Frame();
        EXPECT_VEC3_NEAR(c.expected, world.CameraPos(), 1e-3f);
    }

    // Out from under the ledge's top within a third of a second, and kept out.
    ChaseCameraWorld world;
    world.car->wheelsOnGround = 0;
    Hx::GameObject* ledge = world.Object(Hx::Vec3(10, 58, -1));
    world.AddCollider<Vo::ColliderAlignedBox>(ledge)->SetHalfExtents(Hx::Vec3(20, 40, 1));
    ledge->Initialize(0);
    world.CameraTransform().SetPos(Hx::Vec3(10, 12, -2));
    for (int frame = 0; frame < 20; ++frame)
        world.Frame();
    for (int frame = 0; frame < 120; ++frame)
    {
        world.Frame();
        ASSERT_GT(world.CameraPos().z, 0.0f) << "frame " << frame;
    }
}

// The smoothed up follows the car's roof by a tenth a frame: on a wall the camera's "above"
// and its up turn to the roof, and the leash is kept across it.
TEST(ChaseCamera, RollsWithTheCarOnAWall)
{
    ChaseCameraWorld world;
    // The car drives along +Y on a wall to its left: its roof points along +X.
    world.CarTransform().SetOrient(Hx::Mtx33(Hx::Vec3(0, 0, -1), Hx::Vec3(0, 1, 0), Hx::Vec3(1, 0, 0)));
    world.CameraTransform().SetPos(Hx::Vec3(10.0f, 13.0f, 3.0f));
    for (int i = 0; i < 300; ++i)
        world.Frame();
    EXPECT_VEC3_NEAR(Hx::Vec3(1, 0, 0), world.chase->smoothedUp, 1e-5f);
    const Hx::Vec3 offset = world.CameraPos() - Hx::Vec3(10.0f, 20.0f, 1.0f);
    EXPECT_NEAR(2.0f, offset.x, 1e-3f);
    EXPECT_NEAR(7.0f, Hx::Vec3(0.0f, offset.y, offset.z).Length(), 1e-3f);
    EXPECT_GT(world.CameraTransform().GetOrient().GetColumn(1).x, 0.9f);
}

// A car driving at the camera pushes it aside, toward the side the car is not heading.
TEST(ChaseCamera, SwingsOutOfThePathOfACarDrivingAtIt)
{
    {
        ChaseCameraWorld world;
        world.CameraTransform().SetPos(Hx::Vec3(10.0f, 13.0f, 3.0f));
        world.CarTransform().SetOrient(Hx::Mtx33(Hx::Vec3(-1, 0, 0), Hx::Vec3(0, -1, 0), Hx::Vec3(0, 0, 1)));
        world.Body()->GetLinearVelocity() = Hx::Vec3(0.0f, -10.0f, 0.0f);
        world.Frame(0.1f);
        // Horizontal line (0, 7, 0) gains (1 - 0.75) * 0.1 * 10 = 0.25 along x; pulled to the leash.
        const Hx::Vec3 across = Hx::Vec3(0.25f, 7.0f, 0.0f).Normalize();
        EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 20.0f, 3.0f) - across * 7.0f, world.CameraPos(), 1e-4f);
    }
    // Heading 45 degrees off the line to the camera: no push.
    ChaseCameraWorld oblique;
    oblique.CameraTransform().SetPos(Hx::Vec3(10.0f, 13.0f, 3.0f));
    oblique.Body()->GetLinearVelocity() = Hx::Vec3(-7.0f, -7.0f, 0.0f);
    oblique.Frame(0.1f);
    EXPECT_NEAR(10.0f, oblique.CameraPos().x, 1e-5f);
}

TEST(ChaseCamera, SwitchCarCamCyclesNormalLongLeashAndBumper)
{
    ChaseCameraWorld world;
    world.chase->bumperCamOffset = Hx::Vec3(0.0f, 1.0f, 0.5f);
    world.CarTransform().SetScale(Hx::Vec3(2.0f, 2.0f, 2.0f));
    world.chase->Reset();

    world.Press(ChaseCameraWorld::SwitchKey);
    EXPECT_TRUE(world.chase->longLeashCam);
    // The blend is full after half a second; the camera then backs out a tenth of the gap a frame.
    for (int i = 0; i < 200; ++i)
        world.Frame();
    EXPECT_EQ(world.chase->longLeashBlend, 1.0f);
    // Leash 7 + 6 behind, height 2 + 0.7.
    EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 7.0f, 3.7f), world.CameraPos(), 1e-3f);

    world.Press(ChaseCameraWorld::SwitchKey);
    EXPECT_TRUE(world.chase->bumperCam);
    EXPECT_FALSE(world.chase->longLeashCam);
    for (int i = 0; i < 60; ++i)
        world.Frame();
    // On the bumper, scaled by the car's scale, looking along the car's forward axis.
    EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 22.0f, 2.0f), world.CameraPos(), 1e-4f);
    const Hx::Mtx33& axes = world.CameraTransform().GetOrient();
    EXPECT_VEC3_NEAR(Hx::Vec3(1, 0, 0), axes.GetColumn(0), 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 1), axes.GetColumn(1), 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, -1, 0), axes.GetColumn(2), 1e-4f);

    world.Press(ChaseCameraWorld::SwitchKey);
    EXPECT_FALSE(world.chase->bumperCam);
    EXPECT_FALSE(world.chase->longLeashCam);
    world.Press(ChaseCameraWorld::SwitchKey);
    EXPECT_TRUE(world.chase->longLeashCam);
}

TEST(ChaseCamera, BlursAndWidensItsViewWithSquaredSpeed)
{
    ChaseCameraWorld world;
    struct Step
    {
        Hx::Vec3 velocity;
        float blur;
    };
    // Speed 20: target (400 - 100) / 800 = 0.375, rising at 0.1 / 0.5 of the gap; then at
    // rest falling at 0.1 / 0.25; speed 10 is the threshold, where the blur keeps falling.
    const Step steps[] = {
        {Hx::Vec3(0, 20, 0), 0.075f},
        {Hx::Vec3(), 0.045f},
        {Hx::Vec3(0, 10, 0), 0.027f},
        {Hx::Vec3(0, 40, 0), 0.2216f},
    };
    // A cool car: the radial colour is the blue base at the intensity of the blur as the
    // frame began (the colour is set before the blur moves).
    world.chase->smoothedCoolness = 1.0f;
    float previousBlur = 0.0f;
    for (const Step& step : steps)
    {
        world.Body()->GetLinearVelocity() = step.velocity;
        world.Frame(0.1f);
        EXPECT_NEAR(step.blur, world.chase->blurAmount, 1e-5f);
        EXPECT_NEAR(70.0f + 25.0f * step.blur, world.camera->fieldOfView, 1e-3f);
        EXPECT_NEAR(previousBlur, world.graphics.radialColor.w, 1e-5f);
        EXPECT_NEAR(1.0f, world.graphics.radialColor.z, 1e-5f);
        previousBlur = step.blur;
    }
}

// The radial colour reddens past the heat threshold: with boost force 30 and multiplier 1 the
// threshold is 0.75, and at heat 45 of 50 (coolness 0.1) the red share is (1 - 0.1 - 0.75) / 0.25.
// Outside the chase the car counts as cool; an "arvics" object lends its colour to the base. A
// threshold of exactly 1 (force 22.5) or a heat maximum of 0 would divide by zero: no red.
TEST(ChaseCamera, RadialColourReddensAsTheCarOverheats)
{
    struct Case
    {
        int mode;
        bool arvics;
        float heatMax;
        float boostForce;
        float red;
    };
    const Case cases[] = {
        {ChaseCameraLogic::ModeChase, false, 50.0f, 30.0f, 0.6f},
        {ChaseCameraLogic::ModeFrameWreck, false, 50.0f, 30.0f, (1.0f - 0.127f - 0.75f) / 0.25f},
        {ChaseCameraLogic::ModeChase, true, 50.0f, 30.0f, 0.6f},
        {ChaseCameraLogic::ModeChase, false, 50.0f, 22.5f, 0.0f},
        {ChaseCameraLogic::ModeChase, false, 0.0f, 30.0f, (1.0f - 0.127f - 0.75f) / 0.25f},
    };
    for (const Case& c : cases)
    {
        ChaseCameraWorld world;
        world.factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh,
                                        new Hx::ComponentCreator<RenderMesh>);
        Hx::Vec3 base(0.3f, 0.4f, 1.0f);
        if (c.arvics)
        {
            Hx::GameObject* arvics = world.Object(Hx::Vec3());
            arvics->NameObject("arvics");
            arvics->AddComponent<RenderMesh>()->SetColor1(Hx::Vec4(1.0f, 0.6f, 0.2f, 1.0f));
            base = Hx::Vec3(1.0f, 153.0f / 255.0f, 51.0f / 255.0f) * 0.65f;
        }
        world.carLogic->heatMax = c.heatMax;
        world.carLogic->heat = 45.0f;
        world.carLogic->boostForce = c.boostForce;
        world.carLogic->heatMultiplier = 1.0f;
        world.chase->smoothedCoolness = 0.1f;
        world.chase->blurAmount = 0.5f;
        world.chase->mode = c.mode;
        world.Frame(0.1f);
        const float a = c.red;
        const Hx::Vec4& colour = world.graphics.radialColor;
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " force " << c.boostForce << " max " << c.heatMax);
        EXPECT_NEAR((1.0f - a) * base.x + 0.7f * a, colour.x, 1e-4f);
        EXPECT_NEAR((1.0f - a) * base.y + 0.025f * a, colour.y, 1e-4f);
        EXPECT_NEAR((1.0f - a) * base.z + 0.01f * a, colour.z, 1e-4f);
        EXPECT_NEAR(0.5f * (1.0f + 2.0f * a), colour.w, 1e-4f);
    }
}

TEST(ChaseCamera, ShakeSwingsAboutItsOwnAxesAndDiesAway)
{
    Hx::Mtx33 calm;
    {
        ChaseCameraWorld world;
        world.Frame(0.01f);
        calm = world.CameraTransform().GetOrient();
    }
    ChaseCameraWorld shaken;
    shaken.chase->AddShake(0.2f);
    shaken.chase->AddShake(0.1f);
    shaken.Frame(0.01f);
    // Amplitude 0.2 - 4 * 0.2 * 0.01, phases 0.4 and 0.3.
    const float amplitude = 0.192f;
    const Hx::Mtx33 expected = calm * Hx::Mtx33::RotateX(std::sin(0.4f) * amplitude) *
                               Hx::Mtx33::RotateY(std::sin(0.3f) * amplitude);
    for (int i = 0; i < 3; ++i)
        EXPECT_VEC3_NEAR(expected.GetColumn(i), shaken.CameraTransform().GetOrient().GetColumn(i), 1e-5f);

    for (int i = 0; i < 600; ++i)
        shaken.Frame();
    EXPECT_EQ(shaken.chase->shakeX.amplitude, 0.0f);
    EXPECT_EQ(shaken.chase->shakeX.phase, 0.0f);
    EXPECT_EQ(shaken.chase->shakeY.amplitude, 0.0f);
}

// A respawn: the frame is captured, the mix fades at "Fade Speed" and the camera snaps
// behind the car the frame after it returns to the chase.
TEST(ChaseCamera, RespawnCapturesTheFrameAndFadesItOut)
{
    ChaseCameraWorld world;
    world.CameraTransform().SetPos(Hx::Vec3(50, 50, 50));
    world.chase->mode = ChaseCameraLogic::ModeRespawnCapture;
    world.Frame(0.1f);
    EXPECT_TRUE(world.graphics.frameCaptureFlag);
    EXPECT_EQ(world.chase->fade, 0.0f);
    EXPECT_EQ(world.chase->mode, ChaseCameraLogic::ModeRespawn);
    world.Frame(0.1f);
    EXPECT_EQ(world.chase->mode, ChaseCameraLogic::ModeChase);
    EXPECT_NEAR(0.8f, world.graphics.frameCaptureMix, 1e-6f);
    EXPECT_VEC3_NEAR(Hx::Vec3(50, 50, 50), world.CameraPos(), 0.0f);
    world.Frame(0.1f);
    EXPECT_NEAR(0.6f, world.graphics.frameCaptureMix, 1e-6f);
    EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 13.0f, 3.0f), world.CameraPos(), 1e-4f);
}

TEST(ChaseCamera, FramesTheWreckAndItsPieces)
{
    ChaseCameraWorld world;
    world.chase->mode = ChaseCameraLogic::ModeFrameWreck;
    world.CameraTransform().SetPos(Hx::Vec3(0, -30, 0));
    // Looking along +Y, level.
    world.CameraTransform().SetOrient(Hx::Mtx33(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, 1), Hx::Vec3(0, -1, 0)));
    Hx::GameObject* a = world.Object(Hx::Vec3(15, 0, 0));
    Hx::GameObject* b = world.Object(Hx::Vec3(25, 0, 0));
    Hx::GameObject* gone = world.Object(Hx::Vec3(-100, 0, 0));
    world.chase->AddFramingTarget(a);
    world.chase->AddFramingTarget(gone);
    world.chase->AddFramingTarget(b);
    gone->Destroy();
    world.factory.VUpdate(0.0f);
    for (int i = 0; i < 900; ++i)
        world.Frame();
    // Centre (20, 0, 0), spread (5, 0, 0): 36.06 away, a view of atan(7 / 36.06) * 270 / pi.
    const Hx::Vec3 view = -world.CameraTransform().GetOrient().GetColumn(2);
    EXPECT_GT(view.Dot(Hx::Vec3(20, 30, 0).Normalize()), 0.9999f);
    EXPECT_NEAR(std::atan(7.0f / std::sqrt(1300.0f)) * 270.0f / 3.14159265f, world.camera->fieldOfView,
                1e-3f);
    EXPECT_NEAR(0.0f, world.CameraTransform().GetOrient().GetColumn(0).z, 1e-4f);

    // With every target gone nothing turns.
    a->Destroy();
    b->Destroy();
    world.factory.VUpdate(0.0f);
    const Hx::Mtx33 before = world.CameraTransform().GetOrient();
    const float fov = world.camera->fieldOfView;
    world.Frame();
    EXPECT_VEC3_NEAR(before.GetColumn(2), world.CameraTransform().GetOrient().GetColumn(2), 1e-6f);
    EXPECT_EQ(fov, world.camera->fieldOfView);
}

TEST(ChaseCamera, FramesTheFinishPointAloneWhenTheFinishCarIsGone)
{
    ChaseCameraWorld world;
    world.chase->mode = ChaseCameraLogic::ModeFrameFinish;
    world.CameraTransform().SetPos(Hx::Vec3(0, 0, 0));
    world.CameraTransform().SetOrient(Hx::Mtx33(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, 1), Hx::Vec3(0, -1, 0)));
    Hx::GameObject* finishCar = world.Object(Hx::Vec3(0, 10, 0));
    world.chase->AddFramingTarget(finishCar);
    finishCar->Destroy();
    world.factory.VUpdate(0.0f);
    world.chase->SetFramingPoint(Hx::Vec3(-20, 20, 0));
    world.graphics.radialColor.w = 0.1f;
    for (int i = 0; i < 900; ++i)
        world.Frame();
    const Hx::Vec3 view = -world.CameraTransform().GetOrient().GetColumn(2);
    EXPECT_GT(view.Dot(Hx::Vec3(-1, 1, 0).Normalize()), 0.9999f);
    // Spread 0: atan(2 / 28.28) * 270 / pi = 6.07, held at the 10 degree floor.
    EXPECT_NEAR(10.0f, world.camera->fieldOfView, 1e-3f);
    EXPECT_EQ(world.graphics.radialColor.w, 0.0f);
}

// A camera on its target (the car respawned under it), straight above it, a car on its roof
// and a zero leash all give the chase no direction to divide by; the camera must stay finite.
TEST(ChaseCamera, StaysFiniteWhereTheGeometryDegenerates)
{
    struct Case
    {
        const char* name;
        Hx::Vec3 cameraOffset;
        Hx::Mtx33 carAxes;
        float leash;
        int wheels;
    };
    const Hx::Mtx33 level = Hx::Mtx33::Identity();
    const Hx::Mtx33 onItsRoof(Hx::Vec3(-1, 0, 0), Hx::Vec3(0, 1, 0), Hx::Vec3(0, 0, -1));
    const Case cases[] = {
        {"on the target", Hx::Vec3(), level, 7.0f, 4},
        {"on the target in the air", Hx::Vec3(), level, 7.0f, 0},
        {"straight above", Hx::Vec3(0, 0, 5), level, 7.0f, 4},
        {"straight above in the air", Hx::Vec3(0, 0, 5), level, 7.0f, 0},
        {"on its roof", Hx::Vec3(0, -7, 2), onItsRoof, 7.0f, 4},
        {"zero leash", Hx::Vec3(), level, 0.0f, 4},
    };
    for (const Case& c : cases)
    {
        ChaseCameraWorld world;
        world.chase->leashDistance = c.leash;
        world.car->wheelsOnGround = c.wheels;
        world.CarTransform().SetOrient(c.carAxes);
        world.CameraTransform().SetPos(Hx::Vec3(10.0f, 20.0f, 1.0f) + c.cameraOffset);
        world.chase->smoothedUp = Hx::Vec3();
        for (int i = 0; i < 120; ++i)
        {
            world.Frame();
            ASSERT_TRUE(ChaseCameraWorld::Finite(world.CameraPos())) << c.name << " frame " << i;
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_TRUE(ChaseCameraWorld::Finite(world.CameraTransform().GetOrient().GetColumn(axis)))
                    << c.name;
        }
        world.chase->Reset();
        EXPECT_TRUE(ChaseCameraWorld::Finite(world.CameraPos())) << c.name;
    }
}

TEST(ChaseCamera, SlopeLimitAndGuardedDirections)
{
    struct Case
    {
        Hx::Vec3 in;
        Hx::Vec3 out;
    };
    const float r26 = std::sqrt(26.0f);
    const Case cases[] = {
        {Hx::Vec3(0, 0, 1), Hx::Vec3(0, 0, 1)},                                 // vertical escapes the limit
        {Hx::Vec3(0.02f, 0, 1).Normalize(), Hx::Vec3(0.02f, 0, 1).Normalize()}, // within 1.8 degrees
        {Hx::Vec3(0.1f, 0, 1).Normalize(), Hx::Vec3(1 / r26, 0, 5 / r26)},      // laid down to slope 5
        {Hx::Vec3(0, 1, -10).Normalize(), Hx::Vec3(0, 1 / r26, -5 / r26)},
        {Hx::Vec3(1, 1, 1).Normalize(), Hx::Vec3(1, 1, 1).Normalize()},
    };
    for (const Case& c : cases)
        EXPECT_VEC3_NEAR(c.out, CameraVectors::LimitSlope(c.in, 5.0f), 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 1, 0), CameraVectors::Direction(Hx::Vec3(), Hx::Vec3(0, 1, 0)), 0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(1, 2, 3), CameraVectors::RotateAbout(Hx::Vec3(1, 2, 3), Hx::Vec3(), 1.0f),
                     0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 2, 0),
                     CameraVectors::RotateAbout(Hx::Vec3(2, 0, 0), Hx::Vec3(0, 0, 3), 1.5707963f), 1e-5f);
}

TEST(ChaseCamera, AnotherVersionIsReportedAndReadsNothing)
{
    ChaseCameraWorld world;
    world.Blueprints(R"(<GameObjectBlueprint name="OldChase"><Components>
        <ChaseCameraLogic version="1" Play="1" Pause="1" DevPause="1">
          <String name="Target Name">Old</String><Float name="Leash Distance" value="3" />
        </ChaseCameraLogic></Components></GameObjectBlueprint>)");
    testing::internal::CaptureStdout();
    Hx::GameObject* old = world.factory.CreateObject("OldChase");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(old, nullptr);
    auto* chase = static_cast<ChaseCameraLogic*>(old->GetComponent(Hx::CID_ChaseCameraLogic));
    ASSERT_NE(chase, nullptr);
    EXPECT_NE(out.find("unrecognized version on Camera::Serialize <1>\n"), std::string::npos);
    EXPECT_EQ(chase->targetName, "");
    EXPECT_EQ(chase->leashDistance, 0.0f);
}

} // namespace
