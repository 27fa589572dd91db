#include "hexmoor/input/InputKeyEnumeration.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using StuntLevel = CarLogicFixture;

// Every object of the stunt level is made from its blueprint without a report, each piece of
// track collides through its physics mesh, and the start tunnel (listed before the car) puts
// the car on the floor at its mouth at the first frame: x and y of the tunnel, wheels on the
// ground.
TEST_F(StuntLevel, LoadsQuietlyAndTheTunnelPlacesTheCar)
{
    testing::internal::CaptureStderr();
    Hx::LevelLayerFile* file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile("Levels/stunts.xml");
    ASSERT_NE(file, nullptr);
    std::map<std::string, int> made;
    for (const Hx::LevelLayer* layer : file->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (Hx::GameObject* object = handle.getNonConst())
            {
                ++made[object->GetBlueprintName()];
                if (object->GetBlueprintName() == "Car")
                    object->NameObject("Car");
                if (auto* mesh =
                        static_cast<Vo::ColliderTriMesh*>(object->GetComponent(Hx::CID_ColliderTriMesh)))
                {
                    EXPECT_NE(mesh->GetMesh(), nullptr) << object->GetBlueprintName();
                }
            }
    const std::map<std::string, int> expected = {{"SunLight", 1},      {"SkyBox", 1},      {"StartTunnel", 1},
                                                 {"StuntRoad", 2},     {"StuntKicker", 1}, {"StuntWall", 1},
                                                 {"StuntHalfPipe", 1}, {"StuntTube", 1},   {"EndTunnel", 1},
                                                 {"KillPlane", 1},     {"Car", 1}};
    EXPECT_EQ(made, expected);

    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    CarLogic* car = CarTestLevel::Car();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->respawnPosition, Hx::Vec3(0, 0, 0.5f));
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    const Hx::Vec3 position = car->GetBody()->GetPosition();
    EXPECT_NEAR(position.x, 0.0f, 0.05f);
    EXPECT_NEAR(position.y, 0.0f, 0.05f);
    EXPECT_LT(position.z, 1.5f);
    EXPECT_GT(position.z, 0.3f);
    EXPECT_EQ(car->GetController()->wheelsOnGround, 4);
    Hx::LevelLayerManager::GetInstance()->UnloadLayerFile(file);
}

} // namespace

namespace
{

// The course as a player meets it, once the race has started out of the tunnel: gas alone runs
// straight over the kicker (whose lip stands 2.5 high: the car's origin rides 0.7 above the
// road), lands on its four wheels, and runs the half-pipe and the tube onto the last straight,
// up to the end tunnel's mouth at y 460, without ever dropping below the road.
class StuntCourse : public CarLogicFixture
{
protected:
    void Start()
    {
        Enter("Levels/stunts.xml");
        for (int frame = 0; frame < 600 && car->GetState() != CarLogic::StateDriving; ++frame)
            Frame();
        ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    }

    // `held` (gas and more) for up to `seconds`, with `extra` keys too while the car's y lies
    // in [from, to); `watch` sees every frame and ends the run by returning false.
    template <typename Watch>
    void Run(float seconds, const std::vector<int>& held, const std::vector<int>& extra, float from, float to,
             Watch watch)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            std::vector<int> keys = held;
            if (Position().y >= from && Position().y < to)
                keys.insert(keys.end(), extra.begin(), extra.end());
            Drive({{0, keys}}, 1);
            if (!watch())
                return;
        }
    }
};

TEST_F(StuntCourse, GasAloneJumpsTheKickerAndRunsTheHalfPipeAndTheTube)
{
    Start();
    float highestOverKicker = 0.0f;
    bool airborne = false;
    float lowest = 100.0f;
    Run(20.0f, {Hx::key_W}, {}, 0.0f, 0.0f,
        [&]
        {
            const Hx::Vec3 p = Position();
            lowest = std::min(lowest, p.z);
            if (p.y > 50.0f && p.y < 66.0f)
            {
                highestOverKicker = std::max(highestOverKicker, p.z);
                airborne = airborne || car->GetController()->wheelsOnGround == 0;
            }
            if (p.y > 80.0f && p.y < 90.0f)
            {
                EXPECT_EQ(car->GetController()->wheelsOnGround, 4);
            }
            return p.y < 455.0f;
        });
    EXPECT_TRUE(airborne);
    EXPECT_GT(highestOverKicker, 3.2f);
    EXPECT_GT(lowest, 0.3f);
    EXPECT_GE(Position().y, 455.0f);
    EXPECT_NEAR(Position().x, 0.0f, 4.0f);
}

// Steering right after the landing takes the car up the quarter pipe onto the wall at x 8: its
// roof points back over the road (-X) while its wheels hold on.
TEST_F(StuntCourse, SteeringRightAfterTheLandingRidesTheWall)
{
    Start();
    bool onTheWall = false;
    Run(8.0f, {Hx::key_W}, {Hx::key_A}, 70.0f, 76.0f,
        [&]
        {
            const Hx::Vec3 p = Position();
            onTheWall = onTheWall || (p.x > 6.5f && p.z > 2.5f && Axis(2).x < -0.9f &&
                                      car->GetController()->wheelsOnGround > 0);
            return p.y < 125.0f;
        });
    EXPECT_TRUE(onTheWall);
}

// Boosting and steering left up the half-pipe's wall carries the car into the tube above its
// axis (height 8) with its roof turned below the horizontal: riding toward the ceiling.
TEST_F(StuntCourse, BoostingUpTheHalfPipeWallRidesTheTubesUpperSide)
{
    Start();
    bool overhead = false;
    Run(12.0f, {Hx::key_W, Hx::key_SHIFT}, {Hx::key_D}, 180.0f, 215.0f,
        [&]
        {
            const Hx::Vec3 p = Position();
            if (p.y > 215.0f && p.y < 270.0f)
                overhead =
                    overhead || (p.z > 8.0f && Axis(2).z < 0.0f && car->GetController()->wheelsOnGround > 0);
            return p.y < 270.0f;
        });
    EXPECT_TRUE(overhead);
}

} // namespace
