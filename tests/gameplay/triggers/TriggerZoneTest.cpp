#include "tests/gameplay/triggers/TriggerWorld.h"

#include "gameplay/triggers/TriggerCylinderZone.h"
#include "gameplay/triggers/TriggerSphereZone.h"
#include "gameplay/triggers/TriggerZoneAABox.h"
#include "gameplay/triggers/TriggerZoneOrientedBox.h"
#include "hexmoor/math/Mtx33.h"

#include <cmath>

namespace
{

class TriggerZoneTest : public TriggerWorld
{
protected:
    TriggerZoneTest()
    {
        Register<Vo::TriggerSphereZone>();
        Register<Vo::TriggerCylinderZone>();
        Register<Vo::TriggerZoneAABox>();
        Register<Vo::TriggerZoneOrientedBox>();
    }

    // Runs one zone test: a frame longer than the recheck delay.
    std::string Test(Hx::GameObject* target, const Hx::Vec3& position)
    {
        target->GetTransform().SetPos(position);
        triggers.VUpdate(0.2f);
        return Ran();
    }
};

Hx::Mtx33 TurnedAboutZ(float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return Hx::Mtx33(c, -s, 0, s, c, 0, 0, 0, 1);
}

struct ShapeCase
{
    const char* what;
    std::function<Vo::TriggerZone*(TriggerZoneTest&)> make;
    Hx::Vec3 inside;
    Hx::Vec3 outside;
};

// Every shape, placed at (100, 0, 0): once per entry it fires when the target comes in, not
// again while it stays, and again after a test has found it outside; without once per
// entry it fires at every test while inside.
TEST_F(TriggerZoneTest, EachShapeFiresOnEnteringAndNotAgainWhileInside)
{
    const Hx::Vec3 at(100, 0, 0);
    const ShapeCase cases[] = {
        {"sphere",
         [at](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerSphereZone>("in", "", "", at); },
         {105, 0, 5},
         {108, 0, 8}},
        {"cylinder",
         [at](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerCylinderZone>("in", "", "", at); },
         {105, 5, 25},
         {108, 8, 0}},
        {"axis-aligned box",
         [at](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerZoneAABox>("in", "", "", at); },
         {120, -20, 19},
         {120.5f, 0, 0}},
        {"oriented box",
         [at](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerZoneOrientedBox>("in", "", "", at); },
         {80, 20, -20},
         {100, 0, 20.5f}},
    };
    for (const ShapeCase& c : cases)
    {
        Hx::GameObject* car = MakeNamed("Car", c.outside);
        Vo::TriggerZone* zone = c.make(*this);
        EXPECT_EQ(Test(car, c.outside), "") << c.what;
        EXPECT_EQ(Test(car, c.inside), "in") << c.what;
        EXPECT_EQ(Test(car, c.inside), "") << c.what;
        EXPECT_EQ(Test(car, c.outside), "") << c.what;
        EXPECT_EQ(Test(car, c.inside), "in") << c.what;
        zone->onEntryOnly = false;
        EXPECT_EQ(Test(car, c.inside), "in") << c.what;
        EXPECT_EQ(Test(car, c.inside), "in") << c.what;
        factory.DestroyAllGameObjects();
    }
}

struct EdgeCase
{
    const char* what;
    std::function<Vo::TriggerZone*(TriggerZoneTest&)> make;
    Hx::Vec3 target;
    bool inside;
};

// The edges of each shape, the cylinder's reach of twice its height, and the boxes'
// treatment of their object's turn.
TEST_F(TriggerZoneTest, ShapesTestTheirEdgesAsTheLevelsExpect)
{
    auto sphere = [](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerSphereZone>("in", "", ""); };
    auto cylinder = [](TriggerZoneTest& w) { return w.MakeTrigger<Vo::TriggerCylinderZone>("in", "", ""); };
    auto turnedAABox = [](TriggerZoneTest& w)
    {
        auto* zone = w.MakeTrigger<Vo::TriggerZoneAABox>("in", "", "");
        zone->GetOwner()->GetTransform().SetOrient(TurnedAboutZ(0.7853982f));
        return zone;
    };
    auto turnedBox = [](TriggerZoneTest& w)
    {
        auto* zone = w.MakeTrigger<Vo::TriggerZoneOrientedBox>("in", "", "");
        zone->GetOwner()->GetTransform().SetOrient(TurnedAboutZ(0.7853982f));
        return zone;
    };
    auto scaledBox = [](TriggerZoneTest& w)
    {
        auto* zone = w.MakeTrigger<Vo::TriggerZoneOrientedBox>("in", "", "");
        zone->GetOwner()->GetTransform().SetScale(Hx::Vec3(3, 3, 3));
        return zone;
    };
    auto singularBox = [](TriggerZoneTest& w)
    {
        auto* zone = w.MakeTrigger<Vo::TriggerZoneOrientedBox>("in", "", "");
        zone->GetOwner()->GetTransform().SetOrient(Hx::Mtx33(0, 0, 0, 0, 0, 0, 0, 0, 0));
        return zone;
    };
    const EdgeCase cases[] = {
        {"on the sphere's surface", sphere, {10, 0, 0}, false},
        {"just inside the sphere", sphere, {9.99f, 0, 0}, true},
        {"25 above a cylinder of height 30", cylinder, {3, 0, 25}, true},
        {"30 below a cylinder of height 30", cylinder, {0, 0, -30}, false},
        {"on the cylinder's wall", cylinder, {0, 10, 0}, false},
        {"on a face of the aligned box", turnedAABox, {20, 20, 20}, true},
        {"the aligned box keeps its world extent on a turned object", turnedAABox, {19, 19, 0}, true},
        {"the oriented box turns with its object", turnedBox, {19, 19, 0}, false},
        {"inside the turned box, outside its unturned extent", turnedBox, {0, 27, 0}, true},
        {"the oriented box ignores its object's scale", scaledBox, {25, 0, 0}, false},
        {"a singular orientation counts every target as inside", singularBox, {500, 0, 0}, true},
    };
    for (const EdgeCase& c : cases)
    {
        Hx::GameObject* car = MakeNamed("Car", c.target);
        c.make(*this);
        EXPECT_EQ(Test(car, c.target), c.inside ? "in" : "") << c.what;
        factory.DestroyAllGameObjects();
    }
}

// At the default delay of 0.1 s a zone tests in the first frame after more than 0.1 s has
// gathered (at 60 frames a second, the seventh), dropping the rest; paused, it never tests.
TEST_F(TriggerZoneTest, ZonesTestAtTheirRecheckDelayAndNotWhilePaused)
{
    MakeNamed("Car", Hx::Vec3(1, 0, 0));
    auto* zone = MakeTrigger<Vo::TriggerSphereZone>("in", "", "");
    zone->onEntryOnly = false;
    std::vector<int> firings;
    for (int frame = 1; frame <= 21; ++frame)
    {
        triggers.VUpdate(1.0f / 60.0f);
        if (!Ran().empty())
            firings.push_back(frame);
    }
    EXPECT_EQ(firings, (std::vector<int>{7, 14, 21}));
    for (int frame = 0; frame < 30; ++frame)
        triggers.VUpdate(0.0f);
    EXPECT_EQ(Ran(), "");
}

// A box watching a name no object has never fires and keeps its inside flag; an object
// that takes the name later is tested at the next test.
TEST_F(TriggerZoneTest, ABoxWaitsForItsNamedTarget)
{
    auto* zone = MakeTrigger<Vo::TriggerZoneAABox>("in", "", "");
    zone->objectName = "Truck";
    zone->inside = true;
    Hx::GameObject* car = MakeNamed("Car", Hx::Vec3(1, 0, 0));
    EXPECT_EQ(Test(car, Hx::Vec3(1, 0, 0)), "");
    EXPECT_TRUE(zone->inside);
    zone->onEntryOnly = false;
    factory.SetObjectName(car->GetHandle(), "Truck");
    EXPECT_EQ(Test(car, Hx::Vec3(1, 0, 0)), "in");
}

// The oriented box draws its twelve edges every frame on request, also while paused.
TEST_F(TriggerZoneTest, TheOrientedBoxDrawsItsOutlineOnRequest)
{
    auto* zone = MakeTrigger<Vo::TriggerZoneOrientedBox>("in", "", "");
    triggers.VUpdate(0.0f);
    EXPECT_EQ(draw.lines, 0);
    zone->alwaysDraw = true;
    triggers.VUpdate(0.0f);
    triggers.VUpdate(0.016f);
    EXPECT_EQ(draw.lines, 24);
}

} // namespace
