#pragma once
#include "gameplay/cameras/ChaseCameraLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/input/Input_.h"
#include "tests/vehicle/CarWorld.h"

#include <cmath>
#include <memory>

// A car named "Car" with its wings, standing still, and the chase camera on an object of its
// own, both placed by hand; frames run the camera alone, so the car moves only when a test
// moves it. Round settings: leash 7, height 2, target height 1, fly distance 9, blur from
// speed 10 to 30, fields of view 70 to 95.
struct ChaseCameraWorld : CarWorld
{
    static constexpr int SwitchKey = Hx::key_C;
    static constexpr int CenterKey = Hx::key_X;

    ChaseCameraWorld()
    {
        factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
        factory.RegisterComponent("ChaseCameraLogic", Hx::CID_ChaseCameraLogic,
                                  new Hx::ComponentCreator<ChaseCameraLogic>);
        input.VInitialize();
        Hx::Input_::BindDigital("SwitchCarCam", SwitchKey);
        Hx::Input_::BindDigital("CamCenter", CenterKey);
        withWings = true;
        car = Car(Hx::Vec3(10.0f, 20.0f, 1.0f));
        car->GetOwner()->NameObject("Car");
        car->wheelsOnGround = 4;

        Hx::GameObject* object = factory.CreateGameObject();
        camera = object->AddComponent<Camera>();
        chase = object->AddComponent<ChaseCameraLogic>();
        chase->targetName = "Car";
        chase->leashDistance = 7.0f;
        chase->cameraHeight = 2.0f;
        chase->targetHeight = 1.0f;
        chase->flyDistance = 9.0f;
        chase->flyCameraSensitivity = 0.5f;
        chase->blurSpeedLow = 100.0f;
        chase->blurSpeedHigh = 900.0f;
        chase->blurFadeInTime = 0.5f;
        chase->blurFadeOutTime = 0.25f;
        chase->slowCameraFov = 70.0f;
        chase->fastCameraFov = 95.0f;
        chase->fadeSpeed = 2.0f;
        chase->shakeFrequencyX = 40.0f;
        chase->shakeDampingX = 4.0f;
        chase->shakeFrequencyY = 30.0f;
        chase->shakeDampingY = 4.0f;
        object->Initialize(0);
        chase->mode = ChaseCameraLogic::ModeChase;
    }
    ~ChaseCameraWorld() { factory.DestroyAllGameObjects(); }

    Hx::Transform& CarTransform() { return car->GetOwner()->GetTransform(); }
    Hx::Transform& CameraTransform() { return chase->GetOwner()->GetTransform(); }
    Hx::Vec3 CameraPos() { return CameraTransform().GetPos(); }
    Vo::BodyRigid* Body() { return car->GetBody(); }

    // One frame of input, then of the camera.
    void Frame(float dt = 1.0f / 60.0f)
    {
        input.VUpdate(dt);
        chase->VUpdate(dt);
    }
    // Down for a frame, then up for a frame.
    void Press(int key)
    {
        Hx::Input_::HandleKey(key, true);
        Frame();
        Hx::Input_::HandleKey(key, false);
        Frame();
    }

    static bool Finite(const Hx::Vec3& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    // On the heap: the renderer is too big for a test's stack.
    std::unique_ptr<Vo::GraphicsManager_> graphicsSystem = std::make_unique<Vo::GraphicsManager_>();
    Vo::GraphicsManager_& graphics = *graphicsSystem;
    Hx::Input_ input;
    Vo::ControllerCar* car = nullptr;
    Camera* camera = nullptr;
    ChaseCameraLogic* chase = nullptr;
};

#define EXPECT_VEC3_NEAR(expected, actual, tolerance)                                                        \
    do                                                                                                       \
    {                                                                                                        \
        const Hx::Vec3 e_ = (expected), a_ = (actual);                                                       \
        EXPECT_NEAR(e_.x, a_.x, tolerance);                                                                  \
        EXPECT_NEAR(e_.y, a_.y, tolerance);                                                                  \
        EXPECT_NEAR(e_.z, a_.z, tolerance);                                                                  \
    } while (0)
