#include "frontend/PlayerFeedbackTracking.h"
#include "gamecore/CarDeathEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gameplay/props/ScreenBreaker.h"
#include "gameplay/props/StreetlightBreaker.h"
#include "graphics/components/ParticleEmitter.h"
#include "hexmoor/objects/GameObjectTable.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/CarCooler.h"
#include "vehicle/DeadCarLogic.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

constexpr const char* CrashLevel = "Levels/crashes.xml";
constexpr float FrameTime = 1.0f / 60.0f;

// The crash sample level with the game-event dispatcher and the feedback tracker standing, so
// that every death is counted with its cause and the achievements are kept.
class CarDeath : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        events.emplace();
        tracking.emplace();
        events->AddListener(Vo::CarDeathEvent::Name, this,
                            [this](Vo::GameEvent* event)
                            { causes.push_back(static_cast<Vo::CarDeathEvent*>(event)->cause); });
    }
    void TearDown() override
    {
        tracking.reset();
        events.reset();
        CarLogicFixture::TearDown();
    }
    void Restart()
    {
        TearDown();
        causes.clear();
        SetUp();
    }

    // Enters the level and lets the car settle on its wheels at the start.
    void EnterAndSettle()
    {
        Enter(CrashLevel);
        Run(30);
        ASSERT_EQ(car->GetController()->wheelsOnGround, 4);
    }

    std::vector<GameObject*> Made(const char* blueprint) const
    {
        std::vector<GameObject*> made;
        for (const GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == blueprint)
                made.push_back(slot.object);
        return made;
    }
    GameObject* Named(const char* blueprint) const
    {
        const std::vector<GameObject*> made = Made(blueprint);
        return made.empty() ? nullptr : made.front();
    }
    int Count(const char* blueprint) const { return static_cast<int>(Made(blueprint).size()); }

    std::optional<Vo::GameEventDispatcher> events;
    std::optional<Vo::PlayerFeedbackTracking> tracking;
    std::vector<int> causes;
};

// One contact of the car's collector, handed to the car's next update without a physics pass
// in between: the rules of the collision step by themselves.
class CarContacts : public CarDeath
{
protected:
    void SetUp() override
    {
        CarDeath::SetUp();
        EnterAndSettle();
        collector = static_cast<Vo::CollisionInfoCollector*>(
            car->GetOwner()->GetComponent(Vo::CollisionInfoCollector::ComponentId));
        ASSERT_NE(collector, nullptr);
    }

    // The level's object of that blueprint: its collider meets the car.
    Vo::ColliderAbstract* ColliderOf(const char* blueprint) const
    {
        GameObject* object = Named(blueprint);
        EXPECT_NE(object, nullptr) << blueprint;
        return object ? Vo::FindObjectCollider(object) : nullptr;
    }

    // The car's update with only that contact: the normal points toward the car, the relative
    // velocity is the other's minus the car's.
    void Contact(Vo::ColliderAbstract* other, const Vec3& normal, const Vec3& relativeVelocity)
    {
        collector->Clear();
        Vo::CollectedCollision record;
        record.point = Position() - normal * 0.5f;
        record.normal = normal;
        record.relativeVelocity = relativeVelocity;
        record.linearVelocity = Velocity();
        record.angularVelocity = body->GetAngularVelocity();
        record.other = other;
        collector->Add(record);
        car->VUpdate(FrameTime);
        collector->Clear();
    }

    Vo::CollisionInfoCollector* collector = nullptr;
};

// With "Boost Force" 30 and "Heat Multiplier" 1 a boost step adds 6 dt below 90 % of the
// maximum 50, 2.75 dt up to 99 % and 1.125 dt above. Idle, the heat falls by 2 a second; above
// the maximum it is held there, and only without infinite heat does the car overheat (cause 4).
TEST_F(CarContacts, HeatRisesByTheBoostStepFallsIdleAndOverheatsAboveTheMaximum)
{
    car->boostForce = 30.0f;
    car->heatMultiplier = 1.0f;
    struct Case
    {
        float heat, rate;
    };
    for (const Case& c :
         {Case{10.0f, 6.0f}, Case{45.0f, 6.0f}, Case{46.0f, 2.75f}, Case{49.5f, 2.75f}, Case{49.9f, 1.125f}})
    {
        SCOPED_TRACE(c.heat);
        car->SetHeat(c.heat);
        EXPECT_FLOAT_EQ(car->HeatRateForStep(FrameTime), c.rate * FrameTime);
    }
    car->SetHeat(20.0f);
    car->VUpdate(0.5f);
    EXPECT_NEAR(car->GetHeat(), 19.0f, 1e-4f);

    car->infiniteHeat = true;
    car->SetHeat(55.0f);
    car->VUpdate(FrameTime);
    EXPECT_FLOAT_EQ(car->GetHeat(), 50.0f);
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
    car->infiniteHeat = false;
    car->SetHeat(55.0f);
    car->VUpdate(FrameTime);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    EXPECT_EQ(causes, std::vector<int>{4});
}

// The kill rules, each with the hit's normal and speed: a hit on the car's side or nose above
// the object's death speed wrecks it (cause 3), a hit on the wheels (normal along the roof)
// never does, nor a loose body; with the wings open 20 is enough.
TEST_F(CarContacts, TheKillRulesFollowTheObjectTheSpeedAndTheSideOfTheHit)
{
    struct Case
    {
        const char* name;
        const char* blueprint;
        Vec3 normal;
        float impact;
        bool wings;
        bool dies;
    };
    const Vec3 nose(0, -1, 0);
    const Vec3 roof(0, 0, 1);
    const Vec3 side(1, 0, 0);
    const Case cases[] = {
        {"static wall nose-first at 61", "CrashWall", nose, 61.0f, false, true},
        {"static wall nose-first at 60", "CrashWall", nose, 60.0f, false, false},
        {"flat landing at 200", "CrashWall", roof, 200.0f, false, false},
        {"a hit 40 degrees off the roof at 100", "CrashWall", Vec3(0, -std::sin(0.7f), std::cos(0.7f)),
         100.0f, false, false},
        {"a hit 50 degrees off the roof at 100", "CrashWall", Vec3(0, -std::sin(0.9f), std::cos(0.9f)),
         100.0f, false, true},
        {"loose barrel at 100", "CrashBarrel", nose, 100.0f, false, false},
        {"death-speed wall at 26", "DeathSpeedWall", nose, 26.0f, false, true},
        {"death-speed wall at 24", "DeathSpeedWall", nose, 24.0f, false, false},
        {"wings open, side hit at 21", "CrashWall", side, 21.0f, true, true},
        {"wings open, side hit at 19", "CrashWall", side, 19.0f, true, false},
        {"deadly cylinder at 51", "DeadlyCylinder", nose, 51.0f, false, true},
        {"deadly cylinder at 49, wheels far from it", "DeadlyCylinder", nose, 49.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.wings)
        {
            // In the air: three wheels on the ground would close the wings first.
            car->GetController()->wheelsOnGround = 0;
            car->wings = true;
        }
        Contact(ColliderOf(c.blueprint), c.normal, c.normal * c.impact);
        EXPECT_EQ(car->GetState() == CarLogic::StateWrecked, c.dies);
        EXPECT_EQ(causes, c.dies ? std::vector<int>{3} : std::vector<int>{});
        EXPECT_EQ(Count("crater"), c.dies ? 1 : 0);
        // Any contact closes the wings.
        EXPECT_FALSE(car->wings);
    }
}

// Material 1 wrecks at any speed, cause 2, with the velocities the car met it with.
TEST_F(CarContacts, ADeadlyMaterialWrecksAtATouch)
{
    Contact(ColliderOf("KillBlock"), Vec3(0, 0, 1), Vec3(0, 0, 0.5f));
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    EXPECT_EQ(causes, std::vector<int>{2});
    EXPECT_EQ(Count("crater"), 0);
}

// The crater lies against the wall hit nose-first: its Z along the normal (0, -1, 0), its X
// along up x normal = (1, 0, 0) turned about Z, its Y = Z x X.
TEST_F(CarContacts, TheCraterLiesAlongTheNormalOfTheHit)
{
    const Vec3 point = Position() + Vec3(0, 0.5f, 0);
    Contact(ColliderOf("CrashWall"), Vec3(0, -1, 0), Vec3(0, -70, 0));
    GameObject* crater = Named("crater");
    ASSERT_NE(crater, nullptr);
    const Mtx33& m = crater->GetTransform().GetOrient();
    const Vec3 z = m.GetColumn(2);
    EXPECT_NEAR(z.x, 0.0f, 1e-5f);
    EXPECT_NEAR(z.y, -1.0f, 1e-5f);
    EXPECT_NEAR(z.z, 0.0f, 1e-5f);
    EXPECT_NEAR(m.GetColumn(0).Dot(z), 0.0f, 1e-5f);
    EXPECT_NEAR(m.GetColumn(0).Cross(m.GetColumn(1)).Dot(z), 1.0f, 1e-5f);
    const Vec3 at = crater->GetTransform().GetPos();
    EXPECT_NEAR(at.x, point.x, 1e-4f);
    EXPECT_NEAR(at.y, point.y, 1e-4f);
    EXPECT_NEAR(at.z, point.z, 1e-4f);
}

// Above 15 a street light breaks and the car passes through it with the velocity of the frame
// before; the screen breaks at 16 and the car is not wrecked by either. At 15 nothing breaks.
TEST_F(CarContacts, StreetLightsAndScreensBreakAbove15AndThePoleLetsTheCarThrough)
{
    GameObject* pole = Named("StreetLight");
    GameObject* screen = Named("BreakableScreen");
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(screen, nullptr);
    auto* light = static_cast<StreetlightBreaker*>(pole->GetComponent(StreetlightBreaker::ComponentId));
    auto* glass = static_cast<ScreenBreaker*>(screen->GetComponent(ScreenBreaker::ComponentId));

    Contact(ColliderOf("StreetLight"), Vec3(0, -1, 0), Vec3(0, -15, 0));
    Contact(ColliderOf("BreakableScreen"), Vec3(0, -1, 0), Vec3(0, -15, 0));
    EXPECT_FALSE(light->broken);
    EXPECT_FALSE(glass->broken);

    body->SetVelocity(Vec3(0, 16, 0));
    car->VUpdate(FrameTime);
    const Vec3 before = Velocity();
    body->SetVelocity(Vec3(0, 3, 0));
    Contact(ColliderOf("StreetLight"), Vec3(0, -1, 0), Vec3(0, -16, 0));
    EXPECT_TRUE(light->broken);
    EXPECT_NEAR(Velocity().y, before.y, 1e-4f);
    Contact(ColliderOf("BreakableScreen"), Vec3(0, -1, 0), Vec3(0, -16, 0));
    EXPECT_TRUE(glass->broken);
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
    EXPECT_TRUE(causes.empty());
}

// The sparks emitter moves to each contact and throws its sparks along the normal at
// min(scrape / 3, 15) x 5: a scrape of 9 across the normal gives 15, one of 60 the cap of 75.
TEST_F(CarContacts, SparksFlyFromTheContactAsFastAsTheCarScrapes)
{
    GameObject* sparks = factory->CreateObject("SparkEmitter");
    ASSERT_NE(sparks, nullptr);
    sparks->Initialize(0);
    car->sparksObject = sparks->GetHandle();
    auto* emitter = static_cast<ParticleEmitter*>(sparks->GetComponent(ParticleEmitter::ComponentId));
    ASSERT_NE(emitter, nullptr);
    for (const auto& [scrape, speed] : {std::pair{9.0f, 15.0f}, std::pair{60.0f, 75.0f}})
    {
        SCOPED_TRACE(scrape);
        const Vec3 point = Position() + Vec3(0.5f, 0, 0);
        Contact(ColliderOf("CrashWall"), Vec3(-1, 0, 0), Vec3(0, -scrape, 0));
        EXPECT_FLOAT_EQ(emitter->speed, speed);
        EXPECT_FLOAT_EQ(emitter->direction.x, -1.0f);
        EXPECT_FLOAT_EQ(sparks->GetTransform().GetPos().x, point.x);
        EXPECT_FLOAT_EQ(sparks->GetTransform().GetPos().y, point.y);
    }
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
}

// A contact whose other collider has no object is skipped, and said once however many frames
// bring one.
TEST_F(CarContacts, AContactWithoutAnObjectIsReportedOnceAndSkipped)
{
    Vo::ColliderOrientedBox orphan;
    testing::internal::CaptureStderr();
    Contact(&orphan, Vec3(0, -1, 0), Vec3(0, -100, 0));
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find("CarLogic(2164) : How can the Base() function fail?"), std::string::npos) << first;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
        Contact(&orphan, Vec3(0, -1, 0), Vec3(0, -100, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
}

// The wheels' points (mount + up x spring length) go into the pillar's frame: outside its
// height the answer is 1200, else their middle's distance from the axis less the radius, in
// units of the pillar's X scale. The car lies on its side against a pillar of radius 1 scaled
// by 2 standing at (50, -30, 3), half height 1 scaled by 3.
TEST_F(CarContacts, TheWheelGapIsMeasuredFromThePillarsSurface)
{
    GameObject* pillar = Named("DeadlyCylinder");
    ASSERT_NE(pillar, nullptr);
    Vo::ControllerCar* controller = car->GetController();
    auto place = [&](const Vec3& front, const Vec3& back)
    {
        for (int i = 0; i < 4; ++i)
        {
            Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
            wheel.up = Vec3(1, 0, 0);
            wheel.springLength = 0.5f;
            wheel.mount = (i < 2 ? front : back) - Vec3(0.5f, 0, 0);
        }
    };
    // Both points 3 from the axis on X, at the pillar's centre height: (3 / 2 - 1) x 2 = 1.
    place(Vec3(53, -29, 2), Vec3(53, -31, 2));
    EXPECT_NEAR(car->WheelGapToCylinder(*pillar), 1.0f, 1e-4f);
    // 2.4 from the axis: (1.2 - 1) x 2 = 0.4.
    place(Vec3(52.4f, -29, 2), Vec3(52.4f, -31, 2));
    EXPECT_NEAR(car->WheelGapToCylinder(*pillar), 0.4f, 1e-4f);
    // Higher than the pillar's position.
    place(Vec3(53, -29, 3.5f), Vec3(53, -31, 2));
    EXPECT_EQ(car->WheelGapToCylinder(*pillar), 1200.0f);
    // Below its foot: local z (-0.6 - 3) / 3 = -1.2.
    place(Vec3(53, -29, -0.6f), Vec3(53, -31, -0.6f));
    EXPECT_EQ(car->WheelGapToCylinder(*pillar), 1200.0f);

    // Close along its side a slow hit on the pillar wrecks the car.
    place(Vec3(52.4f, -29, 2), Vec3(52.4f, -31, 2));
    Contact(ColliderOf("DeadlyCylinder"), Vec3(0, -1, 0), Vec3(0, -10, 0));
    EXPECT_EQ(causes, std::vector<int>{3});
}

// Down to -65 and back above -40 earns "Down, Not Out" (41) once the car is up; down to -50 it
// does not. Below -70 the car dies, cause 5, and the fall earns nothing.
TEST_F(CarDeath, FallingDeepAndComingBackEarnsDownNotOut)
{
    EnterAndSettle();
    const Vec3 start = Position();
    for (float depth : {-50.0f, -65.0f})
    {
        SCOPED_TRACE(depth);
        Place(Vec3(start.x, start.y, depth), Vec3());
        car->VUpdate(FrameTime);
        EXPECT_FALSE(tracking->IsAwarded(41));
        Place(start, Vec3());
        car->VUpdate(FrameTime);
        EXPECT_EQ(tracking->IsAwarded(41), depth < -60.0f);
    }
    Restart();
    EnterAndSettle();
    Place(Vec3(0, -85, -71), Vec3());
    car->VUpdate(FrameTime);
    EXPECT_EQ(causes, std::vector<int>{5});
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    Run(1);
    EXPECT_FALSE(tracking->IsAwarded(41));
}

// The wreck: the dead body named "Dead Car Body" with its two gibs in its spark list, one dead
// tyre per wheel spinning on, the explosion, and the car asleep 15 below the respawn point,
// locked, cool and wrecked. The wreck alone reports no death.
TEST_F(CarDeath, TheWreckThrowsItsPiecesAndHidesTheCar)
{
    EnterAndSettle();
    Place(Vec3(0, -85, 10), Vec3(0, 12, 0));
    car->heat = 30.0f;
    car->Explode();
    GameObject* dead = factory->GetGameObject("Dead Car Body");
    ASSERT_NE(dead, nullptr);
    auto* sparks = static_cast<DeadCarLogic*>(dead->GetComponent(DeadCarLogic::ComponentId));
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->pieces.size(), 3u);
    EXPECT_EQ(sparks->pieces[0].get(), dead);
    EXPECT_EQ(sparks->pieces[1].getNonConst()->GetBlueprintName(), "car_gib_hood");
    EXPECT_EQ(sparks->pieces[2].getNonConst()->GetBlueprintName(), "car_gib_bumper");
    // The hood sits 1.2 ahead of the car and 0.25 up; its velocity is the car's, +3 up, within 4.
    GameObject* hood = sparks->pieces[1].getNonConst();
    auto* hoodBody = static_cast<Vo::BodyRigid*>(hood->GetComponent(Vo::BodyRigid::ComponentId));
    ASSERT_NE(hoodBody, nullptr);
    EXPECT_NEAR(hoodBody->GetPosition().y, -85.0f + 1.2f, 1e-4f);
    EXPECT_NEAR(hoodBody->GetPosition().z, 10.25f, 1e-4f);
    const Vec3 push = hoodBody->GetLinearVelocity() - Vec3(0, 12, 3);
    for (float component : {push.x, push.y, push.z})
    {
        EXPECT_GE(component, -4.0f);
        EXPECT_LT(component, 4.0f);
    }
    EXPECT_EQ(Count("dead_tire"), 4);
    EXPECT_EQ(Count("Explosion"), 1);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    EXPECT_TRUE(car->inputLocked);
    EXPECT_EQ(car->GetHeat(), 0.0f);
    EXPECT_TRUE(body->IsAsleep());
    EXPECT_NEAR(car->GetOwner()->GetTransform().GetPos().z, Position().z - 15.0f, 1e-4f);
    EXPECT_TRUE(causes.empty());
}

// A car wrecked again clears what its last wreck left: one explosion, dead body, pair of gibs
// and set of tyres lie about however often it wrecks, and "Dead Car Body" names the new body.
TEST_F(CarDeath, ASecondWreckClearsTheFirst)
{
    EnterAndSettle();
    car->Explode();
    Run(1);
    ASSERT_NE(factory->GetGameObject("Dead Car Body"), nullptr);
    Run(150);
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    car->Explode();
    Run(1);
    for (const char* blueprint : {"Explosion", "DeadCar", "car_gib_hood", "car_gib_bumper"})
        EXPECT_EQ(Count(blueprint), 1) << blueprint;
    EXPECT_EQ(Count("dead_tire"), 4);
    const GameObject* second = factory->GetGameObject("Dead Car Body");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Made("DeadCar").front(), second);
}

// A hard reset at the start leaves the wreck where the car respawns 2 s later: the dead body
// still lies within a car's length of the respawn point. The pieces meet the ground but never
// the car, so with full gas the respawned car gets going as a fresh car does (within a tenth
// of its speed after 2 s), while the wreck lies on the ground.
TEST_F(CarDeath, TheRespawnedCarDrivesOffThroughItsOwnWreck)
{
    EnterAndSettle();
    Hold({key_W});
    Run(120);
    const float fresh = Velocity().Length();
    ASSERT_GT(fresh, 15.0f);

    Restart();
    EnterAndSettle();
    const Vec3 start = Position();
    Run(1);
    Hold({key_BACK});
    Run(1);
    Hold({});
    ASSERT_EQ(causes, std::vector<int>{1});
    Run(125);
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    const GameObject* dead = factory->GetGameObject("Dead Car Body");
    ASSERT_NE(dead, nullptr);
    const Vec3 wreck = const_cast<GameObject*>(dead)->GetTransform().GetPos();
    EXPECT_LT((wreck - start).Length(), 3.6f);
    EXPECT_GT(wreck.z, start.z - 1.0f);
    Hold({key_W});
    Run(120);
    EXPECT_GT(Velocity().Length(), 0.9f * fresh) << fresh;
    dead = factory->GetGameObject("Dead Car Body");
    ASSERT_NE(dead, nullptr);
    EXPECT_GT(const_cast<GameObject*>(dead)->GetTransform().GetPos().z, start.z - 1.0f);
}

// Five seconds of boost on the hot sample car (heat multiplier 2: 12 a second below 45, 5.5
// below 49.5, then 2.25) overheat it after about 4.8 s: 225 frames to 45, 50 more to 49.5 and
// 14 to pass 50. The wreck stands, the death is cause 4, and 2 s later the car is back at the
// start. The car boosts high above the ground so that nothing but the heat stops it; the
// same recording gives the same run twice.
TEST_F(CarDeath, FiveSecondsOfBoostOverheatTheCar)
{
    std::string traces[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        if (run)
            Restart();
        EnterAndSettle();
        const Vec3 start = car->respawnPosition;
        Place(Vec3(-75, -85, 400), Vec3());
        StartLog();
        Play("boost_only.txt", 60);
        EXPECT_NEAR(car->GetHeat(), 12.0f, 0.01f);
        Run(140);
        EXPECT_NEAR(car->GetHeat(), 40.0f, 0.02f);
        int death = -1;
        std::ostringstream trace;
        for (int frame = 200; frame < 300 && death < 0; ++frame)
        {
            Run(1);
            trace << frame << ' ' << car->GetHeat() << '\n';
            if (car->GetState() == CarLogic::StateWrecked)
                death = frame;
        }
        EXPECT_GE(death, 284);
        EXPECT_LE(death, 292);
        EXPECT_EQ(causes, std::vector<int>{4});
        EXPECT_NE(factory->GetGameObject("Dead Car Body"), nullptr);
        EXPECT_EQ(Count("dead_tire"), 4);
        Run(118);
        EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
        Run(6);
        const std::string log = StopLog();
        EXPECT_NE(log.find("[car] death, cause 4"), std::string::npos) << log;
        EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
        EXPECT_NEAR(Position().x, start.x, 0.05f);
        EXPECT_NEAR(Position().y, start.y, 0.05f);
        trace << death;
        traces[run] = trace.str();
    }
    EXPECT_EQ(traces[0], traces[1]);
}

// Driven nose-first into a wall just above its death speed the car is wrecked (cause 3) and a
// crater marks the wall; just below it bounces off. The car is set rolling 1 short of the wall
// with the gas held: it meets the wall within a few passes at nearly that speed. Each run,
// made twice, ends the same.
TEST_F(CarDeath, ANoseFirstWallHitKillsJustAboveTheDeathSpeed)
{
    struct Case
    {
        const char* wall;
        float x;
        float speed;
        bool dies;
    };
    // The death-speed wall's face at y -20.5 wrecks above 25, the plain wall's above 60; the
    // car's nose is 1.8 ahead of its centre.
    for (const Case& c : {Case{"DeathSpeedWall", -25, 27.0f, true}, Case{"DeathSpeedWall", -25, 23.0f, false},
                          Case{"CrashWall", -50, 63.0f, true}, Case{"CrashWall", -50, 57.0f, false}})
    {
        SCOPED_TRACE(std::string(c.wall) + " " + std::to_string(c.speed));
        std::string ends[2];
        for (std::string& end : ends)
        {
            Restart();
            EnterAndSettle();
            Place(Vec3(c.x, -23.3f, Position().z), Vec3(0, c.speed, 0));
            Play("gas.txt", 20);
            EXPECT_EQ(causes, c.dies ? std::vector<int>{3} : std::vector<int>{});
            EXPECT_EQ(Count("crater"), c.dies ? 1 : 0);
            if (GameObject* crater = Named("crater"))
            {
                EXPECT_NEAR(crater->GetTransform().GetPos().y, -20.5f, 0.3f);
                EXPECT_NEAR(crater->GetTransform().GetOrient().GetColumn(2).y, -1.0f, 0.05f);
            }
            if (!c.dies)
            {
                EXPECT_LT(Velocity().y, 0.0f);
            }
            std::ostringstream trace;
            trace << car->GetState() << ' ' << Position().x << ' ' << Position().y << ' ' << Position().z
                  << ' ' << Velocity().y;
            end = trace.str();
        }
        EXPECT_EQ(ends[0], ends[1]);
    }
}

// Dropped from 20 above onto the deadly block, the car is wrecked as it lands (cause 2).
TEST_F(CarDeath, FallingOnTheKillBlockKills)
{
    EnterAndSettle();
    Place(Vec3(25, -40, 20), Vec3());
    Run(90);
    EXPECT_EQ(causes, std::vector<int>{2});
    EXPECT_NE(car->GetState(), CarLogic::StateDriving);
}

// Up the ramp of the west lane (x -75) and through the ring at y -61 with gas held: the ring pulls the car to
// its axis, opens its wings (the car is in the air), heals 25 of its heat and pushes it on by 400 x 0.5 x 0.1
// = 20.
TEST_F(CarDeath, TheBoostRingThrowsTheCarThroughOpensItsWingsAndHealsIt)
{
    EnterAndSettle();
    Place(Vec3(-75, -85, Position().z), Vec3());
    car->SetHeat(40.0f);
    Play("gas_long.txt", 1);
    bool opened = false;
    float heatBefore = 0.0f;
    float speedBefore = 0.0f;
    int frame = 0;
    for (; frame < 300 && !opened; ++frame)
    {
        heatBefore = car->GetHeat();
        speedBefore = Velocity().y;
        Run(1);
        opened = car->wings;
    }
    ASSERT_TRUE(opened) << Position().y;
    EXPECT_NEAR(Position().x, -75.0f, 1.0f);
    EXPECT_NEAR(Position().y, -61.0f, 2.5f);
    // Open wings count as boosting, which adds 12 / 60 of heat on that frame.
    EXPECT_NEAR(car->GetHeat(), heatBefore - 25.0f + 0.2f, 0.01f);
    Run(6);
    EXPECT_GT(Velocity().y, speedBefore + 15.0f);
    EXPECT_GT(Position().y, -61.0f);
}

// Down the middle lane with gas held the car drives through the street light at y -55 (about
// 22 by then: it breaks and the car goes on above 15) and smashes the screen across the lane at
// y -20 (about 25), bouncing off it unhurt. In the next lane west it knocks the loose barrel
// away unhurt.
TEST_F(CarDeath, TheMiddleLaneSmashesTheStreetLightAndTheScreenAndTheBarrelFliesOff)
{
    EnterAndSettle();
    auto* light =
        static_cast<StreetlightBreaker*>(Named("StreetLight")->GetComponent(StreetlightBreaker::ComponentId));
    auto* glass =
        static_cast<ScreenBreaker*>(Named("BreakableScreen")->GetComponent(ScreenBreaker::ComponentId));
    Play("gas_long.txt", 1);
    while (!light->broken && Position().y < -50.0f)
        Run(1);
    EXPECT_TRUE(light->broken);
    Run(30);
    EXPECT_GT(Position().y, -53.0f);
    EXPECT_GT(Velocity().y, 15.0f);
    while (!glass->broken && Position().y < -15.0f)
        Run(1);
    EXPECT_TRUE(glass->broken);
    Run(10);
    EXPECT_LT(Position().y, -21.0f);
    EXPECT_TRUE(causes.empty());
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);

    Restart();
    EnterAndSettle();
    GameObject* barrel = Named("CrashBarrel");
    ASSERT_NE(barrel, nullptr);
    Place(Vec3(-12, -85, Position().z), Vec3());
    Play("gas_long.txt", 240);
    EXPECT_GT((barrel->GetTransform().GetPos() - Vec3(-12, -60, 0.45f)).Length(), 3.0f);
    EXPECT_GT(Position().y, -58.0f);
    EXPECT_TRUE(causes.empty());
}

// The cooler, once switched on, takes the boost rate's 6 times (force 30 over 30, multiplier 2:
// 12 a second) off the heat besides the car's own 2 a second.
TEST_F(CarDeath, TheSwitchedOnCoolerCoolsByTheBoostRate)
{
    EnterAndSettle();
    GameObject* cooler = Named("CarCooler");
    ASSERT_NE(cooler, nullptr);
    Component* logic = cooler->GetComponent(CarCooler::ComponentId);
    ASSERT_NE(logic, nullptr);
    EXPECT_FALSE(logic->IsActive());
    car->SetHeat(30.0f);
    Run(30);
    EXPECT_NEAR(car->GetHeat(), 29.0f, 0.02f);
    logic->SetEnabledFor(ActivationPlay, true);
    logic->UpdateActivation();
    ASSERT_TRUE(logic->IsActive());
    Run(60);
    EXPECT_NEAR(car->GetHeat(), 29.0f - 12.0f - 2.0f, 0.05f);
}

} // namespace
