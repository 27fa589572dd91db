#include "tests/graphics/SceneFixture.h"

#include "graphics/PerspectiveFovRH.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"

#include <cmath>

namespace
{

using CameraTest = SceneFixture;

constexpr float Degrees = 0.017453292f;

// A listed camera at the position, looking at the origin, not made current.
Camera* Listed(Hx::Factory_& factory, const Hx::Vec3& eye)
{
    Hx::GameObject* object = factory.CreateGameObject();
    object->GetTransform().SetPos(eye);
    object->GetTransform().LookAt(Hx::Vec3());
    Camera* camera = object->AddComponent<Camera>();
    object->Initialize(0);
    return camera;
}

TEST_F(CameraTest, TheCameraMadeCurrentLastWins)
{
    // Never made current: stamp 1, and the first listed of equal stamps.
    Camera* first = Listed(factory, Hx::Vec3(0, -10, 0));
    Camera* second = Listed(factory, Hx::Vec3(0, -20, 0));
    EXPECT_EQ(first->stamp, 1u);
    Frame();
    EXPECT_EQ(graphics->cameraObject, first->GetOwner()->GetHandle());

    second->Activate();
    first->Activate();
    second->Activate();
    Frame();
    EXPECT_EQ(graphics->cameraObject, second->GetOwner()->GetHandle());
    EXPECT_EQ(first->stamp + 1, second->stamp);
    first->Activate();
    Frame();
    EXPECT_EQ(graphics->cameraObject, first->GetOwner()->GetHandle());

    // A camera that sleeps leaves the list, once, and comes back once.
    first->GetOwner()->Sleep();
    first->GetOwner()->Sleep();
    EXPECT_EQ(graphics->cameraList.Count(), 1);
    Frame();
    EXPECT_EQ(graphics->cameraObject, second->GetOwner()->GetHandle());
    first->GetOwner()->Awake();
    first->GetOwner()->Awake();
    EXPECT_EQ(graphics->cameraList.Count(), 2);

    // A stamp of 0 is never chosen: the HUD camera of the last frame stays.
    factory.DestroyAllGameObjects();
    EXPECT_EQ(graphics->cameraList.Count(), 0);
    Camera* unstamped = Listed(factory, Hx::Vec3(0, -5, 0));
    unstamped->stamp = 0;
    Frame();
    EXPECT_FALSE(graphics->cameraObject == unstamped->GetOwner()->GetHandle());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(graphics->view.m[i], Hx::Mtx44::Identity().m[i]);
}

TEST_F(CameraTest, TheFieldOfViewWidensWithTheAspect)
{
    Camera camera;
    const struct
    {
        float aspect;
        float verticalDegrees;
    } cases[] = {{1.0f, 60.0f},
                 {16.0f / 9.0f, 2.0f * std::atan(0.75f * std::tan(30.0f * Degrees)) / Degrees}};
    for (const auto& c : cases)
    {
        camera.SetProjection(60.0f, c.aspect);
        EXPECT_NEAR(camera.projection.RowCol(1, 1), 1.0f / std::tan(c.verticalDegrees * Degrees * 0.5f),
                    1e-5f);
        EXPECT_NEAR(camera.projection.RowCol(0, 0) * c.aspect, camera.projection.RowCol(1, 1), 1e-5f);
    }
    EXPECT_NEAR(cases[1].verticalDegrees, 46.83f, 0.01f);

    // The far plane follows the fog's sky distance.
    graphics->skyFar = 10.0f;
    camera.SetProjection(60.0f, 1.0f);
    const Hx::Mtx44 expected = Vo::PerspectiveFovRH(60.0f * Degrees, 1.0f, 0.1f, 10.01f);
    EXPECT_FLOAT_EQ(camera.projection.RowCol(2, 2), expected.RowCol(2, 2));
    EXPECT_FLOAT_EQ(camera.projection.RowCol(2, 3), expected.RowCol(2, 3));
    EXPECT_NE(camera.projection.RowCol(2, 2),
              Vo::PerspectiveFovRH(60.0f * Degrees, 1.0f, 0.1f, 10.0f).RowCol(2, 2));

    // Each frame gives the listed camera the back buffer's aspect.
    Camera* listed = MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3());
    Frame();
    const float aspect = graphics->backBufferSize[0] / graphics->backBufferSize[1];
    EXPECT_NEAR(listed->projection.RowCol(0, 0) * aspect, listed->projection.RowCol(1, 1), 1e-5f);
}

TEST_F(CameraTest, TheViewComesFromTheCamerasOwnOrientationAndWorldPosition)
{
    Hx::GameObject* parent = factory.CreateGameObject();
    parent->GetTransform().SetPos(Hx::Vec3(10, 0, 0));
    parent->GetTransform().RotateLocalZRad(1.5707964f);
    Hx::GameObject* child = factory.CreateGameObject();
    child->GetTransform().SetPos(Hx::Vec3(0, 5, 0));
    Camera* camera = child->AddComponent<Camera>();
    child->SetParentObject(parent);
    parent->Initialize(0);
    camera->ComputeView();
    // The world position is (5, 0, 0); the parent's turn is not part of the view.
    const Hx::Vec4 origin = camera->view * Hx::Vec4(5, 0, 0, 1);
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-5f);
    EXPECT_NEAR(camera->view.RowCol(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(camera->view.RowCol(0, 1), 0.0f, 1e-6f);
}

TEST_F(CameraTest, CameraMotionAndCuts)
{
    // Looking along +y: the camera's right is the world's x.
    Camera* camera = MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Hx::Transform& transform = camera->GetOwner()->GetTransform();
    transformer.VUpdate(0.5f);
    transform.SetPos(Hx::Vec3(1, -10, 0));
    transformer.VUpdate(0.5f);
    transform.RotateLocalZRad(0.25f);
    Frame(0.5f);
    // In view space: the motion seen from the camera as it now stands.
    const Hx::Vec3 expected = camera->view.MultVecSR(Hx::Vec3(2, 0, 0));
    EXPECT_NEAR(graphics->camVel.x, expected.x, 1e-5f);
    EXPECT_NEAR(graphics->camVel.y, expected.y, 1e-5f);
    EXPECT_NEAR(graphics->camVel.Length(), 2.0f, 1e-5f);
    EXPECT_NEAR(graphics->camRotVel.Length(), 0.5f, 1e-5f);
    // The frame takes the rotation gathered since the last one.
    EXPECT_EQ(transform.GetRotation(), Hx::Vec3());

    // A cut: the motion of the move before it is gone.
    transform.SetPos(Hx::Vec3(3, -10, 0));
    transformer.VUpdate(0.5f);
    camera->Activate();
    Frame(0.5f);
    EXPECT_EQ(graphics->camVel, Hx::Vec3());
    EXPECT_EQ(graphics->camRotVel, Hx::Vec3());
}

TEST_F(CameraTest, TheFieldOfViewIsReadFromData)
{
    const std::unique_ptr<Hx::HexialDataMap> map(
        Hx::HexialDataMap::parseXmlFromBuffer("<Camera version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
                                              "<Float name=\"Field of View\" value=\"75\"/></Camera>"));
    ASSERT_TRUE(map);
    Camera camera;
    Hx::HexialInStream in(map->getRoot());
    camera.Serialize(&in, "Camera");
    EXPECT_EQ(camera.fieldOfView, 75.0f);
    camera.VSerializeIn(map->getRoot(), false);
    EXPECT_EQ(camera.fieldOfView, 75.0f);
}

} // namespace
