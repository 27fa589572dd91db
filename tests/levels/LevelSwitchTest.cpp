/*
 * Places a level switch and a car in a fresh MarkerWorld, calls the switch's VUpdate directly and
 * counts the LevelFinishedMessage copies that reach an Inbox. The tests cover the shape of the
 * zone, firing once per load, and the circles drawn during a developer pause. For the last,
 * CircleRecorder puts itself in place as the current debug drawer for as long as it lives.
 */
#include "levels/LevelSwitch.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/MarkerWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Records the circles drawn and the shape colour they were drawn in.
class CircleRecorder : public Hx::IDebugDraw
{
public:
    struct Circle
    {
        Hx::Vec3 normal;
        Hx::Vec3 centre;
        float radius;
        Hx::Vec3 colour;
    };

    // The current drawer is one shared pointer, so only one recorder should live at a time, and it
    // has to outlive the updates whose drawing it records.
    CircleRecorder() { Hx::IDebugDraw::SetCurrent(this); }
    ~CircleRecorder() override { Hx::IDebugDraw::SetCurrent(nullptr); }

    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3&, const Hx::Vec3&) override {}
    // The colour is set apart from the shape, so it is remembered here and copied into each circle
    // drawn later.
    void VSetShapeColor(const Hx::Vec3& rgb) override { colour = rgb; }
    void VDrawPoint(const Hx::Vec3&) override {}
    void VDrawCircle(const Hx::Vec3& normal, const Hx::Vec3& centre, float radius) override
    {
        circles.push_back({normal, centre, radius, colour});
    }

    std::vector<Circle> circles;
    Hx::Vec3 colour;
};

// Compares by component with a small tolerance, since the transformed positions and axes can carry
// rounding errors.
void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The zone: a half cylinder of radius 9 around the switch's Y axis raised 2 along Z, 38 long,
// the half above the switch's X-Y plane; the switch's scale stretches each local axis.
TEST(LevelSwitch, FiresWhenTheCarIsInsideItsHalfCylinder)
{
    // Turned a quarter about Z: the switch's X is the world's Y, its Y the world's -X.
    const Hx::Mtx33 turned(Hx::Vec3(0, 1, 0), Hx::Vec3(-1, 0, 0), Hx::Vec3(0, 0, 1));
    const Hx::Mtx33 straight(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0), Hx::Vec3(0, 0, 1));
    const Hx::Vec3 at(100, 50, 10);
    // Offsets are from the switch, with the axis at height 2. At (6, 0, 8) the car is 6 across and
    // 6 above the axis, 8.49 away and inside the radius of 9; at (6.5, 0, 8.5) it is 9.19 away and
    // outside. The length of 38 reaches 19 each way, so 18.9 is in and 19.1 is out.
    const struct
    {
        const char* label;
        Hx::Mtx33 orientation;
        // A scale of 2 on X widens the reach from 9 to 18. With the turned switch that lies along
        // the world's Y, so 17 is inside and 19 outside, while the unscaled length still ends at
        // 19 along the world's X.
        Hx::Vec3 scale;
        Hx::Vec3 car;
        bool fires;
    } cases[] = {
        {"on the axis", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(0, 0, 2), true},
        {"just inside the radius", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(8.9f, 0, 2), true},
        {"just outside the radius", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(9.1f, 0, 2), false},
        {"inside the round edge", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(6, 0, 8), true},
        {"outside the round edge", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(6.5f, 0, 8.5f), false},
        {"near an end", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(0, -18.9f, 2), true},
        {"beyond an end", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(0, 19.1f, 2), false},
        {"just above the plane", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(0, 0, 0.05f), true},
        {"on the plane", straight, Hx::Vec3(1, 1, 1), at, false},
        {"below the plane", straight, Hx::Vec3(1, 1, 1), at + Hx::Vec3(0, 0, -1), false},
        {"turned and stretched: inside along its X", turned, Hx::Vec3(2, 1, 1), at + Hx::Vec3(0, 17, 2),
         true},
        {"turned and stretched: outside along its X", turned, Hx::Vec3(2, 1, 1), at + Hx::Vec3(0, 19, 2),
         false},
        {"turned: inside along its Y", turned, Hx::Vec3(2, 1, 1), at + Hx::Vec3(-18.5f, 0, 2), true},
        {"turned: outside along its Y", turned, Hx::Vec3(2, 1, 1), at + Hx::Vec3(-19.5f, 0, 2), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A switch fires once per load, so each case gets a new world with an unfired switch and a
        // single car.
        MarkerWorld world;
        Inbox<Vo::LevelFinishedMessage> finished;
        Hx::GameObject* zone = world.Make({LevelSwitch::ComponentId}, at);
        // Set after Make has initialised the object, so the switch has to use the transform as it
        // stands at the update.
        zone->GetTransform().SetOrient(c.orientation);
        zone->GetTransform().SetScale(c.scale);
        world.MakeCar(c.car);
        MarkerWorld::Get<LevelSwitch>(zone)->VUpdate(0.016f);
        ASSERT_EQ(finished.received.size(), c.fires ? 1u : 0u);
        if (c.fires)
        {
            EXPECT_TRUE(finished.received[0].real);
            EXPECT_EQ(finished.received[0].value, 0.0f);
        }
    }
}

TEST(LevelSwitch, FiresOncePerLoadAndWaitsForACar)
{
    MarkerWorld world;
    Inbox<Vo::LevelFinishedMessage> finished;
    Hx::GameObject* zone = world.Make({LevelSwitch::ComponentId});
    LevelSwitch* zoneSwitch = MarkerWorld::Get<LevelSwitch>(zone);
    // There is no car in the world yet; the update must cope with that and must not use up the one
    // firing.
    zoneSwitch->VUpdate(0.016f);
    EXPECT_TRUE(finished.received.empty());

    Hx::GameObject* car = world.MakeCar(Hx::Vec3(0, 0, 2));
    // Inside, then past the end at 19, then inside again: leaving the zone does not arm the switch
    // anew.
    for (const Hx::Vec3& position : {Hx::Vec3(0, 0, 2), Hx::Vec3(0, 40, 2), Hx::Vec3(0, 1, 3)})
    {
        car->GetTransform().SetPos(position);
        zoneSwitch->VUpdate(0.016f);
    }
    EXPECT_EQ(finished.received.size(), 1u);

    // A level loaded afresh brings a switch that has not fired.
    zoneSwitch->VInitialize(0);
    // The car still stands at (0, 1, 3) inside the zone, so the first update after initialising
    // fires.
    zoneSwitch->VUpdate(0.016f);
    EXPECT_EQ(finished.received.size(), 2u);
}

TEST(LevelSwitch, DeveloperPauseShowsTheEndCirclesInRed)
{
    MarkerWorld world;
    CircleRecorder recorder;
    Hx::GameObject* zone = world.Make({LevelSwitch::ComponentId}, Hx::Vec3(10, 0, 0));
    zone->GetTransform().SetScale(Hx::Vec3(2, 0.5f, 3));
    // Far outside the zone, so the switch has no reason to fire while its drawing is checked.
    world.MakeCar(Hx::Vec3(500, 0, 0));
    LevelSwitch* zoneSwitch = MarkerWorld::Get<LevelSwitch>(zone);
    zoneSwitch->VUpdate(0.016f);
    EXPECT_TRUE(recorder.circles.empty());

    world.states.SetActiveState(Hx::ActivationDevPause);
    zoneSwitch->VUpdate(0.0f);
    ASSERT_EQ(recorder.circles.size(), 2u);
    // Each measure follows its own axis: half the length is 19 x 0.5 = 9.5 along Y, and the axis
    // is raised 2 x 3 = 6 along Z.
    ExpectNear(recorder.circles[0].centre, Hx::Vec3(10, 9.5f, 6));
    ExpectNear(recorder.circles[1].centre, Hx::Vec3(10, -9.5f, 6));
    for (const CircleRecorder::Circle& circle : recorder.circles)
    {
        ExpectNear(circle.normal, Hx::Vec3(0, 1, 0));
        // The radius takes the X scale, 9 x 2 = 18, and not the Z scale, which would give 27.
        EXPECT_FLOAT_EQ(circle.radius, 18.0f);
        ExpectNear(circle.colour, Hx::Vec3(1, 0, 0));
    }
}

} // namespace
