#include "gameplay/props/StartTunnelLogic.h"
#include "tests/vehicle/CarWorld.h"
#include "vehicle/CarLogic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const Hx::Mtx33& actual, const Hx::Mtx33& expected)
{
    for (int i = 0; i < 3; ++i)
        ExpectNear(actual.GetColumn(i), expected.GetColumn(i), 1e-5f);
}

// A tunnel at (5, 10, 0) turned a quarter about world Z (its +Y, the way out, is world -X) on
// flat ground, and a car with a car logic that may come later.
struct TunnelWorld : CarWorld
{
    TunnelWorld()
    {
        factory.RegisterComponent("StartTunnelLogic", StartTunnelLogic::ComponentId,
                                  new Hx::ComponentCreator<StartTunnelLogic>);
        factory.RegisterComponent("CarLogic", CarLogic::ComponentId, new Hx::ComponentCreator<CarLogic>);
        Ground();
        Hx::GameObject* object = Object(Hx::Vec3(5, 10, 0));
        object->GetTransform().SetOrient(Turned);
        tunnel = object->AddComponent<StartTunnelLogic>();
        object->Initialize(0);
    }

    CarLogic* MakeCar(const Hx::Vec3& position)
    {
        Hx::GameObject* object = Object(position);
        AddBody(object, 0.5f);
        AddCollider<Vo::ColliderOrientedBox>(object, "CarBody")->SetHalfExtents(Hx::Vec3(0.9f, 1.8f, 0.3f));
        Configure(*object->AddComponent<Vo::ControllerCar>(), CarSettings());
        CarLogic* logic = object->AddComponent<CarLogic>();
        object->Initialize(0);
        object->NameObject("Car");
        return logic;
    }

    static inline const Hx::Mtx33 Turned = Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1);
    StartTunnelLogic* tunnel = nullptr;
};

// A car made after the tunnel's first update is placed at the first update that finds it:
// respawn point half a unit up the tunnel's Z axis with the tunnel's orientation, the car on
// the ground below it (wheel radius 0.35 + spring length 0.6 above the hit) and at rest. Later
// updates leave it; a new initialisation of the tunnel places it again.
TEST(StartTunnelLogic, PlacesACarThatAppearsLate)
{
    TunnelWorld world;
    world.tunnel->VUpdate(1.0f / 60.0f);
    EXPECT_FALSE(world.tunnel->placed);

    CarLogic* car = world.MakeCar(Hx::Vec3(-30, 40, 3));
    world.Passes(1);
    Vo::BodyRigid* body = car->GetBody();
    ASSERT_NE(body, nullptr);
    body->SetVelocity(Hx::Vec3(4, 0, 0));
    world.tunnel->VUpdate(1.0f / 60.0f);
    EXPECT_TRUE(world.tunnel->placed);
    ExpectNear(car->respawnPosition, Hx::Vec3(5, 10, 0.5f));
    ExpectNear(car->respawnOrientation, TunnelWorld::Turned);
    ExpectNear(body->GetPosition(), Hx::Vec3(5, 10, 0.95f));
    ExpectNear(body->GetOrientation(), TunnelWorld::Turned);
    EXPECT_EQ(body->GetLinearVelocity(), Hx::Vec3());
    ExpectNear(car->GetOwner()->GetTransform().GetPos(), Hx::Vec3(5, 10, 0.95f));

    body->SetPosition(Hx::Vec3(0, 0, 3));
    world.tunnel->VUpdate(1.0f / 60.0f);
    EXPECT_EQ(body->GetPosition(), Hx::Vec3(0, 0, 3));

    world.tunnel->VInitialize(0);
    world.tunnel->VUpdate(1.0f / 60.0f);
    ExpectNear(body->GetPosition(), Hx::Vec3(5, 10, 0.95f));
}

// The editor's placement sets the respawn point without moving the car; a tilted tunnel gives
// its whole orientation, tilt included, and its Z axis carries the half-unit offset.
TEST(StartTunnelLogic, EditorPlacementOnlySetsTheRespawnPoint)
{
    TunnelWorld world;
    CarLogic* car = world.MakeCar(Hx::Vec3(-30, 40, 3));
    const float c = std::cos(0.3f);
    const float s = std::sin(0.3f);
    // Pitched up by 0.3 about its own X axis.
    const Hx::Mtx33 tilted(1, 0, 0, 0, c, -s, 0, s, c);
    world.tunnel->GetOwner()->GetTransform().SetOrient(tilted);
    EXPECT_TRUE(world.tunnel->PlaceCarAtTunnel(false));
    ExpectNear(car->respawnPosition, Hx::Vec3(5, 10 - 0.5f * s, 0.5f * c));
    ExpectNear(car->respawnOrientation, tilted);
    ExpectNear(car->GetBody()->GetPosition(), Hx::Vec3(-30, 40, 3));
}

// An object "Car" without a car logic is no car: nothing happens and the tunnel keeps waiting.
TEST(StartTunnelLogic, AnObjectCalledCarWithoutCarLogicIsLeftAlone)
{
    TunnelWorld world;
    Hx::GameObject* impostor = world.Object(Hx::Vec3(1, 2, 3));
    impostor->Initialize(0);
    impostor->NameObject("Car");
    world.tunnel->VUpdate(1.0f / 60.0f);
    EXPECT_FALSE(world.tunnel->placed);
    EXPECT_FALSE(world.tunnel->PlaceCarAtTunnel(true));
    EXPECT_EQ(impostor->GetTransform().GetPos(), Hx::Vec3(1, 2, 3));
}

} // namespace
