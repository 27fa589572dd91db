#include "tests/vehicle/CarWorld.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "vehicle/CarWheelLogic.h"
#include "vehicle/CycleWheelLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{

struct WheelWorld : CarWorld
{
    WheelWorld()
    {
        factory.RegisterComponent("CarWheelLogic", CarWheelLogic::ComponentId,
                                  new Hx::ComponentCreator<CarWheelLogic>);
        factory.RegisterComponent("CycleWheelLogic", CycleWheelLogic::ComponentId,
                                  new Hx::ComponentCreator<CycleWheelLogic>);
        Blueprints("<GameObjectBlueprint name=\"Empty\"><Components/></GameObjectBlueprint>"
                   "<GameObjectBlueprint name=\"TestDisc\"><Components/></GameObjectBlueprint>"
                   "<GameObjectBlueprint name=\"TestTyre\"><Components/></GameObjectBlueprint>");
        Ground();
    }

    // The test car with the visual component's entries added before initialisation.
    template <typename Visuals> Visuals* CarWith(const std::function<void(Visuals&)>& fill)
    {
        Hx::GameObject* object = Object(Hx::Vec3(0, 0, 0.725f));
        Vo::BodyRigid* body = AddBody(object, 0.5f);
        body->SetDrag(Hx::Vec3(0, 0.4f, 0));
        AddCollider<Vo::ColliderOrientedBox>(object, "CarBody")->SetHalfExtents(Hx::Vec3(0.9f, 1.8f, 0.3f));
        car = object->AddComponent<Vo::ControllerCar>();
        Configure(*car, CarSettings());
        Visuals* visuals = object->AddComponent<Visuals>();
        fill(*visuals);
        object->Initialize(0);
        return visuals;
    }

    Vo::ControllerCar* car = nullptr;
};

void FourWheels(CarWheelLogic& logic)
{
    for (int i = 0; i < 4; ++i)
        logic.entries.push_back({i % 2 == 1, "TestTyre", "TestDisc", {}, {}});
}

// Wheels hang at the spring length below their mounts, the steered ones turn with the wheel's
// frame (C^T W), the others keep theirs, and the tyres spin about the axle by angular speed x dt.
TEST(CarWheelLogic, WheelsFollowTheControllerAndTurnWithSteering)
{
    WheelWorld world;
    CarWheelLogic* wheels = world.CarWith<CarWheelLogic>(FourWheels);
    ASSERT_EQ(wheels->entries.size(), 4u);
    Hx::GameObject* carObject = world.car->GetOwner();
    for (const CarWheelLogic::WheelEntry& entry : wheels->entries)
    {
        ASSERT_NE(entry.wheelObject.get(), nullptr);
        ASSERT_NE(entry.spinObject.get(), nullptr);
        EXPECT_EQ(entry.wheelObject.getNonConst()->GetParent(), carObject);
    }
    // The right-hand tyres face the other way: turned by pi about Z.
    EXPECT_NEAR(wheels->entries[1].spinObject.getNonConst()->GetTransform().GetOrient().GetColumn(0).x, -1.0f,
                1e-6f);

    world.Seconds(1.0f);
    world.car->SetSteering(1.0f);
    world.car->SetThrottle(0.5f);
    world.Seconds(0.5f);
    const float dt = 1.0f / 60.0f;
    Hx::Mtx33 spinBefore[4];
    for (int i = 0; i < 4; ++i)
        spinBefore[i] = wheels->entries[i].spinObject.getNonConst()->GetTransform().GetOrient();
    wheels->VUpdate(dt);

    const float a = 0.2f;
    for (int i = 0; i < 4; ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = world.car->GetWheel(i);
        Hx::Transform& transform = wheels->entries[i].wheelObject.getNonConst()->GetTransform();
        EXPECT_EQ(transform.GetLocalPos(),
                  Hx::Vec3(wheel.pos.x, wheel.pos.y, wheel.pos.z - wheel.springLength));
        const Hx::Vec3 forward = transform.GetOrient().GetColumn(1);
        // Steered in the car's frame by 0.2 rad to the left; the car's own turn is taken out
        // (its transform shows the pose interpolated within the pass, a hair behind the body).
        const Hx::Vec3 expected = i < 2 ? Hx::Vec3(-std::sin(a), std::cos(a), 0.0f) : Hx::Vec3(0, 1, 0);
        EXPECT_NEAR(forward.x, expected.x, 5e-3f) << "wheel " << i;
        EXPECT_NEAR(forward.y, expected.y, 5e-3f) << "wheel " << i;
        const Hx::Mtx33 spun = Hx::Mtx33::RotateX(wheel.angularSpeed * dt) * spinBefore[i];
        const Hx::Mtx33& spin = wheels->entries[i].spinObject.getNonConst()->GetTransform().GetOrient();
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(spin.GetColumn(c), spun.GetColumn(c)) << "wheel " << i;
        EXPECT_LT(wheel.angularSpeed, 0.0f) << "rolling forward, wheel " << i;
    }
    EXPECT_EQ(wheels->GetWheelPosition(2),
              wheels->entries[2].wheelObject.getNonConst()->GetTransform().GetPos());

    wheels->DestroyWheels();
    EXPECT_TRUE(wheels->entries.empty());
}

// A missing disc or tyre blueprint, and more visual entries than controller wheels, are each
// reported once; what is missing is skipped and the rest keeps working.
TEST(CarWheelLogic, MissingBlueprintsAndExtraEntriesAreReportedAndSkipped)
{
    WheelWorld world;
    testing::internal::CaptureStderr();
    CarWheelLogic* wheels = world.CarWith<CarWheelLogic>(
        [](CarWheelLogic& logic)
        {
            logic.entries.push_back({false, "TestTyre", "NoSuchDisc", {}, {}});
            logic.entries.push_back({false, "NoSuchTyre", "TestDisc", {}, {}});
            logic.entries.push_back({false, "NoSuchTyre", "TestDisc", {}, {}});
            for (int i = 0; i < 3; ++i)
                logic.entries.push_back({false, "TestTyre", "TestDisc", {}, {}});
        });
    world.Seconds(0.5f);
    for (int frame = 0; frame < 3; ++frame)
        wheels->VUpdate(1.0f / 60.0f);
    EXPECT_EQ(wheels->GetWheelPosition(9), Hx::Vec3());
    EXPECT_EQ(wheels->GetWheelPosition(-1), Hx::Vec3());
    EXPECT_EQ(wheels->GetWheelPosition(0), Hx::Vec3());
    const std::string errors = testing::internal::GetCapturedStderr();
    for (const char* text : {"No wheel blueprint [NoSuchDisc]", "No wheel model blueprint [NoSuchTyre]",
                             "6 wheel visuals for 4 controller wheels", "Index out of Range"})
    {
        size_t count = 0;
        for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++count;
        // Once in the log line and once in the box's.
        EXPECT_EQ(count, 2u) << text;
    }
    EXPECT_EQ(wheels->entries[0].wheelObject.get(), nullptr);
    EXPECT_EQ(wheels->entries[1].spinObject.get(), nullptr);
    ASSERT_NE(wheels->entries[3].wheelObject.get(), nullptr);
    const Vo::ControllerCar::Wheel& wheel = world.car->GetWheel(3);
    EXPECT_EQ(wheels->entries[3].wheelObject.getNonConst()->GetTransform().GetLocalPos(),
              Hx::Vec3(wheel.pos.x, wheel.pos.y, -wheel.springLength));
}

// Version-0 data makes the wheel objects from "Empty"; reading twice replaces the entries.
TEST(CarWheelLogic, VersionZeroDataUsesEmptyDiscs)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<CarWheelLogic version=\"0\"><Wheels name=\"Wheels\">"
        "<Wheel><Boolean name=\"Flip Wheel\" value=\"1\"/><String name=\"Model Name\">TestTyre</String>"
        "<String name=\"Disc Name\">TestDisc</String></Wheel>"
        "<Wheel><String name=\"Model Name\">TestTyre</String></Wheel>"
        "</Wheels></CarWheelLogic>"));
    ASSERT_TRUE(map);
    CarWheelLogic logic;
    for (int read = 0; read < 2; ++read)
    {
        Hx::HexialInStream stream(map->getRoot());
        logic.Serialize(&stream, "CarWheelLogic");
    }
    ASSERT_EQ(logic.entries.size(), 2u);
    EXPECT_TRUE(logic.entries[0].flipWheel);
    EXPECT_EQ(logic.entries[0].discName, "Empty");
    EXPECT_EQ(logic.entries[1].modelName, "TestTyre");
    EXPECT_EQ(logic.entries[1].discName, "Empty");
}

// Each visual wheel of the two-track look stands at the midpoint of its pair of controller
// wheels, hung by their mean spring length.
TEST(CycleWheelLogic, WheelsStandBetweenTheirPairs)
{
    WheelWorld world;
    CycleWheelLogic* cycle = world.CarWith<CycleWheelLogic>(
        [](CycleWheelLogic& logic)
        {
            logic.entries.push_back({"TestTyre", {}, {}});
            logic.entries.push_back({"TestTyre", {}, {}});
        });
    world.Seconds(1.0f);
    cycle->VUpdate(1.0f / 60.0f);
    for (int i = 0; i < 2; ++i)
    {
        const Vo::ControllerCar::Wheel& a = world.car->GetWheel(2 * i);
        const Vo::ControllerCar::Wheel& b = world.car->GetWheel(2 * i + 1);
        const Hx::Vec3 position = cycle->entries[i].wheelObject.getNonConst()->GetTransform().GetLocalPos();
        EXPECT_NEAR(position.x, 0.0f, 1e-6f);
        EXPECT_NEAR(position.y, i == 0 ? 1.4f : -1.4f, 1e-6f);
        EXPECT_NEAR(position.z, -(a.springLength + b.springLength) / 2.0f, 1e-6f);
        EXPECT_EQ(cycle->entries[i].wheelObject.getNonConst()->GetBlueprintName(), "Empty");
    }
}

} // namespace
