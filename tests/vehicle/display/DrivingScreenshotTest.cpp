#include "game/RegisterComponentTypes.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "tests/graphics/SceneFixture.h"
#include "vehicle/CarLogic.h"
#include "vehicle/CarWheelLogic.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/TireTrailLogic.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The driving sample level with the game's component types, the physics system and the
// component manager, stepped at 60 frames a second.
class DrivingScene : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterComponentTypes(factory);
        physics.VInitialize();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        file = LoadLevel("Levels/driving.xml");
        loading = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        ASSERT_NE(file, nullptr) << loading;
        physics.RebuildStaticColliders();
        for (const Hx::LevelLayer* layer : file->GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst();
                    object && object->GetBlueprintName() == "Car")
                    carObject = object;
        ASSERT_NE(carObject, nullptr);
        car = static_cast<Vo::ControllerCar*>(carObject->GetComponent(Vo::ControllerCar::ComponentId));
        trails = static_cast<TireTrailLogic*>(carObject->GetComponent(TireTrailLogic::ComponentId));
        ASSERT_NE(car, nullptr);
        ASSERT_NE(trails, nullptr);
    }

    // What the car logic does for the trails each frame: a sliding wheel adds a point just
    // above its contact, any other wheel ends its trail.
    void LayTrails()
    {
        const float speed = car->GetBody()->GetLinearVelocity().Length();
        for (int i = 0; i < TireTrailLogic::TrailCount && i < car->GetWheelCount(); ++i)
        {
            const Vo::ControllerCar::Wheel& wheel = car->GetWheel(i);
            if (!wheel.contact || !wheel.sliding)
            {
                trails->EndTrail(i);
                hasLast[i] = false;
                continue;
            }
            const float step = hasLast[i] ? (wheel.contactPoint - last[i]).Length() : 0.0f;
            trails->AddPoint(i, wheel.side, wheel.contactPoint, wheel.contactNormal, step, speed);
            last[i] = wheel.contactPoint;
            hasLast[i] = true;
            if (Hx::GameObject* mark = trails->GetTrail(i).trailObject.getNonConst())
                if (std::find(marks.begin(), marks.end(), mark->GetHandle()) == marks.end())
                    marks.push_back(mark->GetHandle());
        }
    }

    void Drive(float seconds, float throttle, float steering, float brake)
    {
        const float dt = 1.0f / 60.0f;
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
        {
            car->SetThrottle(throttle);
            car->SetSteering(steering);
            car->SetBrake(brake);
            physics.VUpdate(dt);
            LayTrails();
            components.VUpdate(dt);
            transformer.VUpdate(dt);
            factory.VUpdate(dt);
        }
    }

    int LiveMarks() const
    {
        return static_cast<int>(std::count_if(
            marks.begin(), marks.end(), [](const Hx::GameObjectHandle& h) { return h.get() != nullptr; }));
    }

    // Two frames seen from `eye` toward `target`, the last kept as test-artifacts/NAME.png.
    void KeepPicture(const Hx::Vec3& eye, const Hx::Vec3& target, const char* name)
    {
        MakeCamera(eye, target, 60.0f);
        Frame();
        Frame();
        std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(graphics->SaveScreenshot(path.c_str()));
        std::printf("picture: %s\n", path.c_str());
    }

    Rgba PixelAt(const Hx::Vec3& point)
    {
        unsigned x = 0;
        unsigned y = 0;
        return Project(point, x, y) ? Pixel(x, y) : Rgba();
    }

    Vo::PhysicsManager_ physics;
    Hx::ComponentManager_ components;
    Hx::LevelLayerFile* file = nullptr;
    std::string loading;
    Hx::GameObject* carObject = nullptr;
    Vo::ControllerCar* car = nullptr;
    TireTrailLogic* trails = nullptr;
    std::vector<Hx::GameObjectHandle> marks;
    Hx::Vec3 last[TireTrailLogic::TrailCount];
    bool hasLast[TireTrailLogic::TrailCount] = {};
};

// A scripted skid: two seconds of full throttle, then full steering with the brakes half on
// until the tyres slide, then a roll to a stop. The car stays on its wheels, the skid leaves
// dark marks on the ground behind it, and the picture is kept.
TEST_F(DrivingScene, ScriptedSkidLeavesTrailsBehindTheCarOnItsWheels)
{
    EXPECT_EQ(loading.find("arning"), std::string::npos) << loading;
    Drive(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(car->wheelsOnGround, 4);
    Drive(2.0f, 1.0f, 0.0f, 0.0f);
    Drive(0.8f, 0.3f, 1.0f, 0.6f);
    Drive(0.4f, 0.0f, 0.0f, 1.0f);
    Drive(0.3f, 0.0f, 0.0f, 0.0f);

    const Vo::BodyRigid* body = car->GetBody();
    EXPECT_GT(body->GetOrientation().GetColumn(2).z, 0.95f);
    EXPECT_EQ(car->wheelsOnGround, 4);
    ASSERT_GE(LiveMarks(), 2);

    // Behind and to the side of the car, looking at the skid.
    const Hx::Vec3 at = body->GetPosition();
    KeepPicture(at + Hx::Vec3(-9.0f, -12.0f, 8.0f), at + Hx::Vec3(0.0f, -5.0f, 0.0f), "driving_skid");

    // The car body shows red; a mark's middle is darker than the open ground beside the car.
    const Rgba carPixel = PixelAt(at + Hx::Vec3(0, 0, 0.3f));
    ASSERT_EQ(carPixel.size(), 4u);
    EXPECT_GT(carPixel[0], carPixel[1] + 30) << int(carPixel[0]) << " " << int(carPixel[1]);
    const Rgba ground = PixelAt(at + Hx::Vec3(4.0f, 0.0f, 0.0f));
    ASSERT_EQ(ground.size(), 4u);
    int darkMarks = 0;
    for (const Hx::GameObjectHandle& handle : marks)
        if (const Hx::GameObject* mark = handle.get())
        {
            const Hx::Transform& transform = const_cast<Hx::GameObject*>(mark)->GetTransform();
            const Hx::Vec3 middle = transform.GetLocalPos() + transform.GetOrient().GetColumn(1) * 0.5f;
            const Rgba pixel = PixelAt(middle);
            if (pixel.size() == 4u && *std::max_element(pixel.begin(), pixel.begin() + 3) + 15 <
                                          *std::max_element(ground.begin(), ground.begin() + 3))
                ++darkMarks;
        }
    EXPECT_GE(darkMarks, 1);
}

// An overheat where the car stands: a second later the burnt body lies on the ground, dark
// against it, with its gibs and tyres about, and the car itself is gone from view (it waits 15
// below the respawn point). The picture is kept.
TEST_F(DrivingScene, TheWreckLiesOnTheGroundAfterAnOverheat)
{
    Drive(1.0f, 0.0f, 0.0f, 0.0f);
    auto* logic = static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId));
    ASSERT_NE(logic, nullptr);
    const Hx::Vec3 start = car->GetBody()->GetPosition();
    logic->heat = logic->heatMax + 1.0f;
    Drive(1.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(logic->GetState(), CarLogic::StateWrecked);
    Hx::GameObject* dead = factory.GetGameObject("Dead Car Body");
    ASSERT_NE(dead, nullptr);
    const Hx::Vec3 at = dead->GetTransform().GetPos();
    EXPECT_LT(at.z, 1.5f);
    EXPECT_LT(carObject->GetTransform().GetPos().z, start.z - 10.0f);

    KeepPicture(at + Hx::Vec3(-7.0f, -9.0f, 6.0f), at, "wreck_after_overheat");

    const Rgba wreck = PixelAt(at + Hx::Vec3(0, 0, 0.3f));
    const Rgba ground = PixelAt(at + Hx::Vec3(5.0f, 0.0f, 0.0f));
    ASSERT_EQ(wreck.size(), 4u);
    ASSERT_EQ(ground.size(), 4u);
    EXPECT_LT(*std::max_element(wreck.begin(), wreck.begin() + 3) + 15,
              *std::max_element(ground.begin(), ground.begin() + 3))
        << int(wreck[0]) << " " << int(wreck[1]) << " " << int(wreck[2]);
}

// Every blueprint of the car's and the driving level's files builds, and quietly.
TEST_F(DrivingScene, EveryVehicleAndDrivingBlueprintBuilds)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int count = 0;
    for (const char* file : {"Objects/vehicle.xml", "Objects/driving.xml"})
        for (const std::string& name : factory.GetBlueprintNames(file))
        {
            Hx::GameObject* object = factory.CreateObject(name.c_str());
            ASSERT_NE(object, nullptr) << name;
            object->GetTransform().SetPos(Hx::Vec3(static_cast<float>(count) * 10.0f, 50.0f, 5.0f));
            object->Initialize(0);
            ++count;
        }
    Drive(0.1f, 0.0f, 0.0f, 0.0f);
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, 25);
    std::string rest = printed;
    for (size_t at = rest.find('\n'); at != std::string::npos; at = rest.find('\n'))
    {
        const std::string line = rest.substr(0, at);
        rest.erase(0, at + 1);
        EXPECT_EQ(line.find("arning"), std::string::npos) << line;
    }
}

} // namespace
