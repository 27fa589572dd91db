#include "gameplay/props/StartTunnelLogic.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
                if (auto* mesh = static_cast<Vo::ColliderTriMesh*>(object->GetComponent(Hx::CID_ColliderTriMesh)))
                {
                    EXPECT_NE(mesh->GetMesh(), nullptr) << object->GetBlueprintName();
                }
            }
    const std::map<std::string, int> expected = {
        {"SunLight", 1},   {"SkyBox", 1},       {"StartTunnel", 1},   {"StuntRoad", 2},
        {"StuntKicker", 1}, {"StuntWall", 1},    {"StuntHalfPipe", 1}, {"StuntTube", 1},
        {"EndTunnel", 1},  {"KillPlane", 1},    {"Car", 1}};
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
