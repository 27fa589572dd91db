/*
 * Checks how two kinds of cooler act on a car's heat and colours and on the shared cooler list.
 * Each test builds its cooler from a blueprint through Create, then either calls the component
 * directly, so that one known step can be compared with hand-worked numbers, or lets the fixture
 * run whole frames. Tests that work out a heat loss call UnitBoostRate first, because the loss
 * scales with the car's boost settings. The proximity tests enter no level and need no car.
 */
#include "graphics/components/RenderMesh.h"
#include "online/LoudMultiplayerManager.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/CarCooler.h"
#include "vehicle/ProximityCarCooler.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* DrivingLevel = "Levels/driving.xml";

class Coolers : public CarLogicFixture
{
protected:
    // The cast is unchecked, so T must be the class that its ComponentId stands for; callers
    // assert on the result before using it.
    template <typename T> T* Create(const char* blueprint)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr) << blueprint;
        // GoogleTest's ASSERT macros return void and cannot be used in a function with a result,
        // hence EXPECT and this explicit return.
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

    // Compares addresses only and reads nothing through the pointer.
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
    // 20 - 1 x 0.5 x 6 = 17; 2 - 3 would be -1 and is held to 0; a car already at 0 still gets its
    // pulse.
    for (const Case& c : {Case{20.0f, 0.5f, 17.0f}, Case{2.0f, 0.5f, 0.0f}, Case{0.0f, 0.25f, 0.0f}})
    {
        SCOPED_TRACE(c.heat);
        car->SetHeat(c.heat);
        // Cleared for each case, so the values below can only come from this update.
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
    // Renamed only after the cooler was initialized, so the name has to be looked up again during
    // the update.
    car->GetOwner()->NameObject("ParkedCar");
    cooler->VUpdate(0.5f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 20.0f);
    EXPECT_FLOAT_EQ(car->pulse.timeLeft, 0.0f);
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

    // Called directly, so the core's clock does not move and the time read next is the one the
    // colours were made from.
    cooler->VUpdate(0.0f);
    const double t = core->GetTime();
    const double s = std::sin(5.0 * t) * 0.5 + 0.5;
    // Blue runs from 255 at s = 0 down to about 51 at s = 1; the cut to a whole number is why the
    // check allows 1 either way.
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
    // 30 frames are 0.5 s: 20 - 3 - 1 = 16.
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
    // Cooling stays at 1 up to about 63333, where 3 x (1 - 53333 / 80000) drops to 1.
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
    // Both distances would give a factor of 1 with the flags on, so the zeros come from the flags.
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
    // The first cooler's pointer may no longer be valid here, so its removal is shown by the count
    // together with the second still being listed.
    EXPECT_TRUE(Registered(second));
    EXPECT_EQ(Vo::LoudMultiplayerManager::GetCoolers().size(), 1u);
}

} // namespace
