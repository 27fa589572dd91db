#include "graphics/components/RenderMesh.h"
#include "online/LoudMultiplayerManager.h"
#include "online/ProximityCarCooler.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/CarCooler.h"
#include "vehicle/TargetIndicator.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* DrivingLevel = "Levels/driving.xml";

class Coolers : public CarLogicFixture
{
protected:
    template <typename T> T* Create(const char* blueprint)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr) << blueprint;
        if (!object)
            return nullptr;
        object->Initialize(0);
        return static_cast<T*>(object->GetComponent(T::ComponentId));
    }

    // Boosting then heats the car by 1 per second times 6 below 90 % of its maximum.
    void UnitBoostRate()
    {
        car->boostForce = 300.0f;
        car->heatMultiplier = 0.1f;
    }

    static bool Registered(Vo::ProximityCarCooler* cooler)
    {
        const auto& coolers = Vo::LoudMultiplayerManager::GetCoolers();
        return std::find(coolers.begin(), coolers.end(), cooler) != coolers.end();
    }
};

// heat - rate x dt x 6, never below 0, and the green pulse renewed at 1.5 s each time.
TEST_F(Coolers, CarCoolerRemovesHeatAtTheBoostRateAndPulsesTheLinesGreen)
{
    Enter(DrivingLevel);
    UnitBoostRate();
    CarCooler* cooler = Create<CarCooler>("CarCooler");
    ASSERT_NE(cooler, nullptr);
    EXPECT_FLOAT_EQ(cooler->intensity, 45.0f);

    struct Case
    {
        float heat, dt, expected;
    };
    for (const Case& c : {Case{20.0f, 0.5f, 17.0f}, Case{2.0f, 0.5f, 0.0f}, Case{0.0f, 0.25f, 0.0f}})
    {
        SCOPED_TRACE(c.heat);
        car->SetHeat(c.heat);
        car->pulse = CarLogic::PulseRecord();
        cooler->VUpdate(c.dt);
        EXPECT_FLOAT_EQ(car->GetHeat(), c.expected);
        EXPECT_FLOAT_EQ(car->pulse.red, 0.1f);
        EXPECT_FLOAT_EQ(car->pulse.green, 1.0f);
        EXPECT_FLOAT_EQ(car->pulse.blue, 0.3f);
        EXPECT_FLOAT_EQ(car->pulse.glow, 45.0f);
        EXPECT_FLOAT_EQ(car->pulse.width, 0.75f);
        EXPECT_FLOAT_EQ(car->pulse.timeLeft, 1.5f);
    }
}

// Without an object named "Car" the cooler leaves everything alone.
TEST_F(Coolers, CarCoolerWithoutTheCarDoesNothing)
{
    Enter(DrivingLevel);
    UnitBoostRate();
    CarCooler* cooler = Create<CarCooler>("CarCooler");
    ASSERT_NE(cooler, nullptr);
    car->SetHeat(20.0f);
    car->GetOwner()->NameObject("ParkedCar");
    cooler->VUpdate(0.5f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 20.0f);
    // No pulse started: the car's pulsing lines count its time down past 0 every frame.
    EXPECT_LE(car->pulse.timeLeft, 0.0f);
}

// Both HUD colours: red and green 255, blue (1 - 0.8 s) x 255 with s = sin(5 t) / 2 + 1/2, and 5.
TEST_F(Coolers, CarCoolerPulsesTheHudBetweenWhiteAndYellow)
{
    Enter(DrivingLevel);
    CarCooler* cooler = Create<CarCooler>("CarCooler");
    ASSERT_NE(cooler, nullptr);
    Hx::GameObject* hud = factory->CreateObject("StuntKicker");
    ASSERT_NE(hud, nullptr);
    hud->Initialize(0);
    hud->NameObject("hud_main");
    auto* mesh = static_cast<RenderMesh*>(hud->GetComponent(RenderMesh::ComponentId));
    ASSERT_NE(mesh, nullptr);

    cooler->VUpdate(0.0f);
    const double t = core->GetTime();
    const double s = std::sin(5.0 * t) * 0.5 + 0.5;
    const unsigned blue = static_cast<unsigned>((1.0 - 0.8 * s) * 255.0);
    for (uint32_t colour : {mesh->color1, mesh->color2})
    {
        EXPECT_EQ(colour >> 24, 5u);
        EXPECT_EQ((colour >> 16) & 0xFF, 255u);
        EXPECT_EQ((colour >> 8) & 0xFF, 255u);
        EXPECT_NEAR(static_cast<double>(colour & 0xFF), blue, 1.0);
    }
}

// In play the car's own idle cooling (2 per second) adds to the cooler's 6 per second.
TEST_F(Coolers, ActiveCarCoolerCoolsTheCarEveryFrame)
{
    Enter(DrivingLevel);
    Run(30);
    UnitBoostRate();
    ASSERT_NE(Create<CarCooler>("CarCooler"), nullptr);
    car->SetHeat(20.0f);
    Run(30);
    EXPECT_NEAR(car->GetHeat(), 20.0f - 0.5f * 6.0f - 0.5f * 2.0f, 1e-3f);
    EXPECT_GT(car->pulse.timeLeft, 1.4f);
}

// With the initial squared distances 10000, 90000 and 640000.
TEST_F(Coolers, ProximityFactorsFollowTheSquaredDistance)
{
    Vo::ProximityCarCooler* cooler = Create<Vo::ProximityCarCooler>("ProximityCooler");
    ASSERT_NE(cooler, nullptr);
    struct Case
    {
        float d2, cool, heat;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},        {10000.0f, 1.0f, 0.0f},
        {50000.0f, 1.0f, 0.0f},    // 3 x (1 - 0.5) held to 1
        {70000.0f, 0.75f, 0.0f},   // 3 x (1 - 60000 / 80000)
        {89000.0f, 0.0375f, 0.0f}, // 3 x (1 - 79000 / 80000)
        {90000.0f, 0.0f, 0.0f},    // exactly at no effect: neither
        {365000.0f, 0.0f, 0.5f},   // 275000 / 550000
        {640000.0f, 0.0f, 1.0f},   {1000000.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d2);
        EXPECT_NEAR(cooler->GetCoolFactor(c.d2), c.cool, 1e-5f);
        EXPECT_NEAR(cooler->GetHeatFactor(c.d2), c.heat, 1e-5f);
    }
    cooler->cools = false;
    cooler->heats = false;
    EXPECT_EQ(cooler->GetCoolFactor(0.0f), 0.0f);
    EXPECT_EQ(cooler->GetHeatFactor(1000000.0f), 0.0f);
}

// Active coolers are listed with the LAN manager once each, and leave the list when destroyed.
TEST_F(Coolers, ProximityCoolersRegisterWhileActive)
{
    Vo::ProximityCarCooler* first = Create<Vo::ProximityCarCooler>("ProximityCooler");
    Vo::ProximityCarCooler* second = Create<Vo::ProximityCarCooler>("ProximityCooler");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Registered(first));
    EXPECT_TRUE(Registered(second));
    EXPECT_EQ(Vo::LoudMultiplayerManager::GetCoolers().size(), 2u);

    first->GetOwner()->Destroy();
    Run(1);
    EXPECT_TRUE(Registered(second));
    EXPECT_EQ(Vo::LoudMultiplayerManager::GetCoolers().size(), 1u);
}

// The first cooler brings one indicator, without its light; it goes with the last cooler.
TEST_F(Coolers, TheIndicatorLivesWhileAnyCoolerIsActive)
{
    Hx::GameObject* first = factory->CreateObject("ProximityCooler");
    Hx::GameObject* second = factory->CreateObject("ProximityCooler");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Initialize(0);
    const Hx::GameObjectHandle indicator = Vo::LoudMultiplayerManager::GetIndicator();
    Hx::GameObject* pointer = factory->GetGameObject(indicator);
    ASSERT_NE(pointer, nullptr);
    EXPECT_NE(pointer->GetComponent(Vo::TargetIndicator::ComponentId), nullptr);
    EXPECT_NE(pointer->GetComponent(RenderMesh::ComponentId), nullptr);
    EXPECT_EQ(pointer->GetComponent(Hx::CID_Light), nullptr);
    EXPECT_FLOAT_EQ(static_cast<Vo::TargetIndicator*>(pointer->GetComponent(Vo::TargetIndicator::ComponentId))
                        ->distanceOffHost,
                    2.0f);

    second->Initialize(0);
    EXPECT_EQ(factory->GetGameObject(Vo::LoudMultiplayerManager::GetIndicator()), pointer);
    first->Destroy();
    Run(1);
    EXPECT_EQ(factory->GetGameObject(indicator), pointer);
    // The cooler leaves at the next factory update, the indicator at the one after.
    second->Destroy();
    Run(2);
    EXPECT_EQ(factory->GetGameObject(indicator), nullptr);
}

// Green inside 100 units, through yellow-brown at 300 to red from 800, in squared distances.
TEST_F(Coolers, TheIndicatorColourFollowsTheSquaredDistance)
{
    Hx::GameObject* object = factory->CreateObject("TargetIndicator");
    ASSERT_NE(object, nullptr);
    object->Initialize(0);
    auto* pointer = static_cast<Vo::TargetIndicator*>(object->GetComponent(Vo::TargetIndicator::ComponentId));
    ASSERT_NE(pointer, nullptr);
    struct Case
    {
        float d2;
        Hx::Vec4 colour;
    };
    const Case cases[] = {
        {0.0f, Hx::Vec4(0.0f, 1.0f, 0.25f, 1.0f)},     {9999.0f, Hx::Vec4(0.0f, 1.0f, 0.25f, 1.0f)},
        {10000.0f, Hx::Vec4(0.0f, 1.0f, 0.25f, 1.0f)}, {50000.0f, Hx::Vec4(0.4f, 0.85f, 0.175f, 1.0f)},
        {90000.0f, Hx::Vec4(0.8f, 0.7f, 0.1f, 1.0f)},  {365000.0f, Hx::Vec4(0.9f, 0.35f, 0.05f, 1.0f)},
        {640000.0f, Hx::Vec4(1.0f, 0.0f, 0.0f, 1.0f)}, {2000000.0f, Hx::Vec4(1.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d2);
        const Hx::Vec4 colour = pointer->GetColor(c.d2);
        EXPECT_NEAR(colour.x, c.colour.x, 1e-5f);
        EXPECT_NEAR(colour.y, c.colour.y, 1e-5f);
        EXPECT_NEAR(colour.z, c.colour.z, 1e-5f);
        EXPECT_EQ(colour.w, 1.0f);
    }
    // 0.8, 0.7, 0.1 times 255 truncated, and the fourth byte 1 x 10.
    pointer->ApplyColor(90000.0f);
    auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->color1, (10u << 24) | (204u << 16) | (178u << 8) | 25u);
}

class CoolersWithTheLanManager : public Coolers
{
protected:
    void SetUp() override
    {
        Coolers::SetUp();
        Enter(DrivingLevel);
        UnitBoostRate();
        carPosition = car->GetOwner()->GetTransform().GetPos();
        Hx::GameObject* object = factory->CreateObject("ProximityCooler");
        ASSERT_NE(object, nullptr);
        object->Initialize(0);
        cooler = object;
    }
    void PutCoolerAt(const Hx::Vec3& offset) { cooler->GetTransform().SetPos(carPosition + offset); }

    Vo::LoudMultiplayerManager manager;
    Hx::Vec3 carPosition;
    Hx::GameObject* cooler = nullptr;
};

// With a step of 0.5 s the car's boost heat rate is 3 below 90 % of its maximum of 50: the
// nearest cooler takes its cool factor of that off or adds its heat factor of it.
TEST_F(CoolersWithTheLanManager, TheNearestCoolerCoolsOrHeatsTheCarWhenTheSettingIsOn)
{
    manager.heatsAndCools = true;
    struct Case
    {
        Hx::Vec3 offset;
        float expected;
    };
    const Case cases[] = {
        {Hx::Vec3(0.0f, 50.0f, 0.0f), 17.0f},                    // full cooling
        {Hx::Vec3(0.0f, 270.0f, 0.0f), 20.0f - 3.0f * 0.64125f}, // 3 x (1 - 62900 / 80000)
        {Hx::Vec3(550.0f, 0.0f, 0.0f), 20.0f + 3.0f * (212500.0f / 550000.0f)},
        {Hx::Vec3(0.0f, 0.0f, 900.0f), 23.0f}, // full heating beyond 800
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        PutCoolerAt(c.offset);
        car->SetHeat(20.0f);
        manager.VUpdate(0.5f);
        EXPECT_NEAR(car->GetHeat(), c.expected, 1e-3f);
    }
    // A nearer second cooler takes over.
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    Hx::GameObject* near = factory->CreateObject("ProximityCooler");
    ASSERT_NE(near, nullptr);
    near->Initialize(0);
    near->GetTransform().SetPos(carPosition + Hx::Vec3(10.0f, 0.0f, 0.0f));
    car->SetHeat(20.0f);
    manager.VUpdate(0.5f);
    EXPECT_NEAR(car->GetHeat(), 17.0f, 1e-3f);
}

// Full heating above 90 % of the maximum of 50 adds 2.75 per second: 0.275 in 0.1 s. The car
// overheats once the heat reaches 98 % (49), not before.
TEST_F(CoolersWithTheLanManager, HeatingToNinetyEightPercentOverheatsTheCar)
{
    manager.heatsAndCools = true;
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    car->SetHeat(48.5f);
    manager.VUpdate(0.1f);
    EXPECT_NEAR(car->GetHeat(), 48.775f, 1e-3f);
    EXPECT_NE(car->GetState(), CarLogic::StateWrecked);
    manager.VUpdate(0.1f);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked) << "49.05 of 50";
    EXPECT_EQ(car->GetHeat(), 0.0f);
}

// A car that does not boost loses 2 a second by itself; full heating adds 2.75 a second up to
// 99 % and 1.125 above, so on its own the heat would settle at 99 %, under the car's own limit.
// The cooler's check at 98 % wrecks it within a few seconds.
TEST_F(CoolersWithTheLanManager, ACarThatDoesNotBoostOverheatsFarFromTheCooler)
{
    manager.heatsAndCools = true;
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    Run(30);
    car->SetHeat(46.0f);
    bool wrecked = false;
    for (int frame = 0; frame < 600 && !wrecked; ++frame)
    {
        Run(1);
        manager.VUpdate(1.0f / 60.0f);
        wrecked = car->GetState() == CarLogic::StateWrecked;
    }
    EXPECT_TRUE(wrecked) << "the heat hangs at " << car->GetHeat();
}

// Without the indicator the coolers do nothing.
TEST_F(CoolersWithTheLanManager, WithoutTheIndicatorTheHeatStays)
{
    manager.heatsAndCools = true;
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    Hx::GameObject* pointer = factory->GetGameObject(Vo::LoudMultiplayerManager::GetIndicator());
    ASSERT_NE(pointer, nullptr);
    pointer->Destroy();
    Run(1);
    ASSERT_EQ(factory->GetGameObject(Vo::LoudMultiplayerManager::GetIndicator()), nullptr);
    car->SetHeat(20.0f);
    manager.VUpdate(0.5f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 20.0f);
}

TEST_F(CoolersWithTheLanManager, WithTheSettingOffTheHeatStays)
{
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    car->SetHeat(20.0f);
    manager.VUpdate(0.5f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 20.0f);
}

// The indicator stands 2 units off the car toward the cooler, red at 900 units, with the
// cooler's distances.
TEST_F(CoolersWithTheLanManager, TheIndicatorPointsFromTheCarToTheNearestCooler)
{
    PutCoolerAt(Hx::Vec3(0.0f, 0.0f, 900.0f));
    manager.VUpdate(0.5f);
    Hx::GameObject* object = factory->GetGameObject(Vo::LoudMultiplayerManager::GetIndicator());
    ASSERT_NE(object, nullptr);
    auto* pointer = static_cast<Vo::TargetIndicator*>(object->GetComponent(Vo::TargetIndicator::ComponentId));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->host, car->GetOwner()->GetHandle());
    EXPECT_EQ(pointer->target, cooler->GetHandle());
    EXPECT_FLOAT_EQ(pointer->greenDistance, 10000.0f);
    EXPECT_FLOAT_EQ(pointer->yellowDistance, 90000.0f);
    EXPECT_FLOAT_EQ(pointer->redDistance, 640000.0f);

    pointer->VUpdate(0.0f);
    const Hx::Vec3 at = object->GetTransform().GetPos();
    EXPECT_NEAR(at.x, carPosition.x, 1e-3f);
    EXPECT_NEAR(at.y, carPosition.y, 1e-3f);
    EXPECT_NEAR(at.z, carPosition.z + 2.0f, 1e-3f);
    auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->color1, (10u << 24) | (255u << 16));
}

} // namespace
