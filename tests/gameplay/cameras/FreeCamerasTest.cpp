#include "gameplay/cameras/CameraControls.h"
#include "gameplay/cameras/CameraFollower.h"
#include "gameplay/cameras/CarSpecialCam.h"
#include "gameplay/cameras/FreeCameraLogic.h"
#include "hexmoor/input/Input_.h"
#include "tests/gameplay/ViewerFixture.h"

#include <cmath>
#include <memory>

namespace
{

// The developers' cameras of the content's blueprints, with the input system fed by hand as
// the window's event pump feeds it, developer keys on.
class FreeCameras : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Hx::Input_::SetDevKeysEnabled(true);
    }

    template <typename T> T* MakeCamera(const char* blueprint, const Hx::Vec3& at)
    {
        T* logic = Make<T>(blueprint, at);
        EXPECT_NE(logic, nullptr);
        return logic;
    }
    static Hx::Transform& TransformOf(Hx::Component* component)
    {
        return component->GetOwner()->GetTransform();
    }
    static void Input() { Hx::Input_::GetInstance()->VUpdate(0.0f); }
    float EngineFrameTime() const { return static_cast<float>(core->GetSmoothedFrameTime()); }
};

// Facing its pivot 10 ahead, a wheel notch up moves the camera by the distance times the frame
// time times 10 toward it (10 x 0.01 x 10 = 1); with the pivot 10 behind it the same notch moves
// it back toward the pivot. With the pivot flag on the "CamMove" actions do nothing.
TEST_F(FreeCameras, TheWheelZoomsTowardThePivotWhereverItIs)
{
    auto* free = MakeCamera<FreeCameraLogic>("ViewerCamera", Hx::Vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(free, nullptr);
    Hx::Transform& transform = TransformOf(free);
    transform.SetOrient(Hx::Mtx33::Identity());
    Hx::Input_::BindAnalog("CamMoveX", 0, Hx::key_D, 1.0f);
    Hx::Input_::HandleKey(Hx::key_D, true);
    Hx::Input_::HandleMouseWheel(0, 1);
    Input();
    free->VUpdate(0.01f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, 9.0f), transform.GetLocalPos(), 1e-4f);

    transform.SetPos(Hx::Vec3(0.0f, 0.0f, -10.0f));
    Hx::Input_::HandleMouseWheel(0, 1);
    Input();
    free->VUpdate(0.01f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, -9.0f), transform.GetLocalPos(), 1e-4f);
    Hx::Input_::HandleKey(Hx::key_D, false);
}

// Without the pivot flag the camera flies 36 a second along its right axis for "CamMoveX",
// back along its view for "CamMoveY" and down for "CamMoveZ"; paused (frame time 0) it flies on
// the engine's frame time.
TEST_F(FreeCameras, FreeFlightFollowsTheMoveActionsAlsoWhilePaused)
{
    auto* free = MakeCamera<FreeCameraLogic>("ViewerCamera", Hx::Vec3());
    ASSERT_NE(free, nullptr);
    free->pivotFlag = false;
    Hx::Transform& transform = TransformOf(free);
    const Hx::Mtx33 turned = Hx::Mtx33::RotateZ(1.5707964f);
    const struct
    {
        const char* action;
        Hx::Vec3 along;
    } cases[] = {
        {"CamMoveX", turned.GetColumn(0)},
        {"CamMoveY", turned.GetColumn(2)},
        {"CamMoveZ", turned.GetColumn(1) * -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        transform.SetOrient(turned);
        transform.SetPos(Hx::Vec3());
        Hx::Input_::BindAnalog(c.action, 0, Hx::key_L, 1.0f);
        Hx::Input_::HandleKey(Hx::key_L, true);
        Input();
        free->VUpdate(0.5f);
        EXPECT_VEC3_NEAR(c.along * 18.0f, transform.GetLocalPos(), 1e-3f);
        transform.SetPos(Hx::Vec3());
        free->VUpdate(0.0f);
        EXPECT_VEC3_NEAR(c.along * (36.0f * EngineFrameTime()), transform.GetLocalPos(), 1e-4f);
        Hx::Input_::HandleKey(Hx::key_L, false);
        Input();
        Hx::Input_::ClearAnalog(c.action);
    }
}

// Tumbling about the pivot from within 0.98 of straight above: pulling further over the pole
// does nothing, the other way pitches; the mouse's X turns it about the world's vertical; the
// camera keeps its distance. Tracking moves camera and pivot together.
TEST_F(FreeCameras, TheEditorsMouseModesStopAtThePoles)
{
    auto* free = MakeCamera<FreeCameraLogic>("ViewerCamera", Hx::Vec3());
    ASSERT_NE(free, nullptr);
    Hx::Transform& transform = TransformOf(free);
    free->pivot = Hx::Vec3();
    const Hx::Vec3 nearPole(0.0f, -1.2f, 9.9f);
    const auto tumble = [&](int dx, int dy)
    {
        transform.SetPos(nearPole);
        transform.SetOrient(Hx::Mtx33::RotateX(0.12f));
        Hx::Input_::HandleMouseMotion(dx, dy);
        Input();
        free->TumbleAroundPivot();
        return transform.GetLocalPos();
    };
    EXPECT_VEC3_NEAR(nearPole, tumble(0, 40), 1e-5f);
    const Hx::Vec3 pitched = tumble(0, -40);
    EXPECT_LT(pitched.z / pitched.Length(), nearPole.z / nearPole.Length() - 1e-4f);
    EXPECT_NEAR(pitched.Length(), nearPole.Length(), 1e-3f);
    const Hx::Vec3 turned = tumble(40, 0);
    EXPECT_NEAR(turned.z, nearPole.z, 1e-4f);
    EXPECT_GT(std::fabs(turned.x), 1e-3f);

    transform.SetPos(Hx::Vec3(0.0f, 0.0f, 10.0f));
    transform.SetOrient(Hx::Mtx33::Identity());
    Hx::Input_::HandleMouseMotion(10, 0);
    Input();
    free->TrackWithMouse();
    // g = -0.12 x (-10) = 1.2; the shift is -X x 10 x 1.2 x t.
    const float shift = -12.0f * EngineFrameTime();
    EXPECT_VEC3_NEAR(Hx::Vec3(shift, 0.0f, 10.0f), transform.GetLocalPos(), 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(shift, 0.0f, 0.0f), free->pivot, 1e-4f);
}

// W flies the fly camera forward at 20 a second of the engine's frame time; with the left
// button held the mouse turns it about the world's vertical.
TEST_F(FreeCameras, TheFlyCameraFliesOnWAndTurnsWithTheMouseHeld)
{
    auto* controls = MakeCamera<CameraControls>("DebugCamera", Hx::Vec3());
    ASSERT_NE(controls, nullptr);
    Hx::Transform& transform = TransformOf(controls);
    Hx::Input_::HandleKey(Hx::key_W, true);
    Input();
    controls->VUpdate(0.0f);
    const float t = EngineFrameTime();
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, -20.0f * t), transform.GetLocalPos(), 1e-5f);
    Hx::Input_::HandleKey(Hx::key_W, false);
    Hx::Input_::HandleMouseButton(Hx::mouse_BUTTON1, true);
    Hx::Input_::HandleMouseMotion(30, 0);
    Input();
    controls->VUpdate(0.0f);
    const Hx::Mtx33 expected = Hx::Mtx33::RotateZ(-30.0f * 0.1f * t);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(transform.GetOrient().m[i], expected.m[i], 1e-5f) << i;
    Hx::Input_::HandleMouseButton(Hx::mouse_BUTTON1, false);
}

// The 3D-mouse orbit looks at the car from its distance (20) along its Z axis; the first button
// makes it current; the second translation axis moves it out by ty x dt x 36, and not while
// paused.
TEST_F(FreeCameras, TheCarOrbitFollowsTheCarAndTheThreeDMouse)
{
    Hx::GameObject* car = factory->CreateGameObject();
    car->Initialize(0);
    car->NameObject("Car");
    car->GetTransform().SetPos(Hx::Vec3(5.0f, 5.0f, 0.0f));
    graphics = std::make_unique<Vo::GraphicsManager_>();
    auto* orbit = MakeCamera<CarSpecialCam>("CarSpecialCamera", Hx::Vec3());
    ASSERT_NE(orbit, nullptr);
    Hx::Transform& transform = TransformOf(orbit);
    orbit->VUpdate(0.1f);
    EXPECT_VEC3_NEAR(Hx::Vec3(5.0f, 5.0f, 20.0f), transform.GetLocalPos(), 1e-5f);

    // Button 1, then ty = 400 x 0.0025 = 1.
    const uint8_t button[] = {3, 0x01, 0x00, 0x00, 0x00};
    const uint8_t outward[] = {1, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00};
    Hx::Input_::Handle3DMouseReport(button, sizeof button);
    Hx::Input_::Handle3DMouseReport(outward, sizeof outward);
    Input();
    orbit->VUpdate(0.5f);
    graphics->ChooseCamera(0.0f);
    EXPECT_EQ(graphics->GetCameraObject().get(), orbit->GetOwner());
    EXPECT_FLOAT_EQ(orbit->distance, 38.0f);
    orbit->VUpdate(0.0f);
    EXPECT_FLOAT_EQ(orbit->distance, 38.0f);
    car->GetTransform().SetPos(Hx::Vec3(0.0f, 0.0f, 0.0f));
    orbit->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, 38.0f), transform.GetLocalPos(), 1e-4f);
}

// The follower stands "Distance" in front of the current camera, on its line of sight; with no
// current camera it stays.
TEST_F(FreeCameras, TheFollowerKeepsInFrontOfTheCurrentCamera)
{
    Hx::GameObject* object = factory->CreateGameObject();
    auto* follower = object->AddComponent<CameraFollower>();
    follower->distance = 5.0f;
    object->Initialize(0);
    object->GetTransform().SetPos(Hx::Vec3(1.0f, 2.0f, 3.0f));
    follower->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 2.0f, 3.0f), object->GetTransform().GetLocalPos(), 0.0f);
    const Hx::Mtx33 view = Hx::Mtx33::RotateX(1.5707964f);
    PutViewerAt(Hx::Vec3(0.0f, 0.0f, 10.0f), view);
    follower->VUpdate(0.0f);
    // A camera looks along its -Z axis.
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, 10.0f) - view.GetColumn(2) * 5.0f,
                     object->GetTransform().GetLocalPos(), 1e-5f);
}

} // namespace
