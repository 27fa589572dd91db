#include "gameplay/hazards/HumveeLogic.h"
#include "gameplay/hazards/PhaserLogic.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAbstract.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/gameplay/hazards/HumveeWorld.h"
#include "vehicle/CarWheelLogic.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace
{

// The humvee's blueprint: brake time 0.5, steering reduced above 8 by 0.08, gun pitch -0.25 to
// 0.6 turned at 2.5, 2.5 shots a second. Its humvees are updated by hand with chosen frame times;
// the physics does not step between the updates unless a test runs frames.
class Humvee : public HumveeWorld
{
protected:
};

// 10 from the car: the first 3 s of chase hold fire, then 3 s of fire, then again 3 s of chase.
TEST_F(Humvee, ChasesThreeSecondsBeforeFiringFiresThreeAndChasesThreeAgain)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(10.0f, -70.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    ASSERT_EQ(humvee->state, HumveeLogic::StateChase);
    for (int second = 0; second < 3; ++second)
        humvee->VUpdate(1.0f);
    EXPECT_EQ(humvee->state, HumveeLogic::StateChase) << "3 s is not yet more than 3 s";
    humvee->VUpdate(0.5f);
    EXPECT_EQ(humvee->state, HumveeLogic::StateFire);
    EXPECT_EQ(humvee->stateTimer, 0.0f);
    EXPECT_EQ(humvee->shotAccumulator, 0.0f);

    for (int second = 0; second < 3; ++second)
        humvee->VUpdate(1.0f);
    EXPECT_EQ(humvee->state, HumveeLogic::StateFire);
    EXPECT_EQ(humvee->driveTarget, 0.0f) << "it stands while it fires";
    humvee->VUpdate(0.5f);
    EXPECT_EQ(humvee->state, HumveeLogic::StateChase);

    for (int second = 0; second < 3; ++second)
    {
        humvee->VUpdate(1.0f);
        EXPECT_EQ(humvee->state, HumveeLogic::StateChase) << "after " << second + 1 << " s";
    }
    humvee->VUpdate(0.5f);
    EXPECT_EQ(humvee->state, HumveeLogic::StateFire);
}

// 40 from the car it never fires; after 60 s of chase it breaks into 16 pieces: seven body
// pieces, three of them on both sides, the turret base, the gun and four tyres. A second
// request in the same frame makes nothing more; the humvee, its turret and its wheels go.
TEST_F(Humvee, ChasingAMinuteWithoutComingCloseWrecksItOnce)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    BodyOf(humvee)->SetVelocity(Hx::Vec3(0.0f, 5.0f, 0.0f));
    ControllerOf(humvee)->GetWheel(0).angularSpeed = -10.0f;
    humvee->stateTimer = 59.9f;
    humvee->VUpdate(0.05f);
    EXPECT_EQ(WreckPieces(), 0);
    humvee->VUpdate(0.1f);
    EXPECT_EQ(WreckPieces(), 16);
    EXPECT_EQ(Count("DeadGunHumveeSideBack"), 2);
    EXPECT_EQ(Count("DeadGunHumveeTireL"), 4);
    humvee->Explode();
    EXPECT_EQ(WreckPieces(), 16);

    // The top's offset (0, 0.15, 1.05) from the humvee; a side panel at x 1 and mirrored at -1.
    ExpectNear(Objects("DeadGunHumveeTop").at(0)->GetTransform().GetPos(), Hx::Vec3(40.0f, -69.85f, 2.05f));
    std::vector<float> sides;
    for (Hx::GameObject* side : Objects("DeadGunHumveeSideBack"))
        sides.push_back(side->GetTransform().GetPos().x);
    std::sort(sides.begin(), sides.end());
    EXPECT_NEAR(sides.at(0), 39.0f, 1e-4f);
    EXPECT_NEAR(sides.at(1), 41.0f, 1e-4f);
    for (Hx::GameObject* piece : Objects("DeadGunHumveeTop"))
    {
        const Hx::Vec3 v =
            static_cast<Vo::BodyRigid*>(piece->GetComponent(Vo::BodyRigid::ComponentId))->GetLinearVelocity();
        EXPECT_LE(std::fabs(v.x), 5.0f);
        EXPECT_LE(std::fabs(v.y - 5.0f), 5.0f);
        EXPECT_LE(std::fabs(v.z), 5.0f);
    }
    // The front left tyre where its wheel hangs, its X forward, Y up and Z along the axle; it
    // keeps the humvee's velocity and spins with its wheel.
    bool frontLeft = false;
    for (Hx::GameObject* tire : Objects("DeadGunHumveeTireL"))
    {
        if ((tire->GetTransform().GetPos() - Hx::Vec3(38.75f, -68.45f, 0.85f)).Length() > 1e-4f)
            continue;
        frontLeft = true;
        const Hx::Mtx33& o = tire->GetTransform().GetOrient();
        ExpectNear(o.GetColumn(0), Hx::Vec3(0.0f, 1.0f, 0.0f));
        ExpectNear(o.GetColumn(1), Hx::Vec3(0.0f, 0.0f, 1.0f));
        ExpectNear(o.GetColumn(2), Hx::Vec3(1.0f, 0.0f, 0.0f));
        const auto* body = static_cast<Vo::BodyRigid*>(tire->GetComponent(Vo::BodyRigid::ComponentId));
        ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0.0f, 5.0f, 0.0f));
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(-10.0f, 0.0f, 0.0f));
    }
    EXPECT_TRUE(frontLeft);

    Flush();
    EXPECT_EQ(Count("GunHumvee"), 0);
    EXPECT_EQ(Count("GunHumveeBase"), 0);
    EXPECT_EQ(Count("GunHumveeGun"), 0);
    EXPECT_EQ(Count("HumveeTyre"), 0);
    EXPECT_EQ(WreckPieces(), 16);
}

// The wreck's sixteen pieces lie 4 to 6 s and are gone with their tyre meshes: a garage sends out
// a new pair at every reset, and a run of resets must not pile wrecks up.
TEST_F(Humvee, TheWreckIsGoneAfterSixSeconds)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    humvee->Explode();
    Flush();
    ASSERT_EQ(WreckPieces(), 16);
    Run(230);
    EXPECT_EQ(WreckPieces(), 16);
    Run(140);
    EXPECT_EQ(WreckPieces(), 0);
    EXPECT_EQ(Count("DeadGunHumveeTireMesh"), 0);
}

// Flipped when its roof axis points below 0.5 up, upright again above 0.7; in between it
// stays as it was. On its side its turret spins at 5 radians a second; after 3 s it explodes.
TEST_F(Humvee, OnItsSideItHasThreeSecondsToComeBackUpright)
{
    const float pi = std::numbers::pi_v<float>;
    HumveeLogic* humvee = Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    Hx::Transform& transform = humvee->GetOwner()->GetTransform();
    const struct
    {
        float tilt; // about the humvee's forward axis
        HumveeLogic::State from;
        HumveeLogic::State to;
    } cases[] = {
        {pi / 2.0f, HumveeLogic::StateChase, HumveeLogic::StateFlipped},
        {0.9f, HumveeLogic::StateFlipped, HumveeLogic::StateFlipped}, // up 0.62
        {0.7f, HumveeLogic::StateFlipped, HumveeLogic::StateChase},   // up 0.76
        {0.9f, HumveeLogic::StateChase, HumveeLogic::StateChase},
        {1.1f, HumveeLogic::StateChase, HumveeLogic::StateFlipped}, // up 0.45
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tilt);
        ASSERT_EQ(humvee->state, c.from);
        transform.SetOrient(Hx::Mtx33::RotateY(c.tilt));
        humvee->VUpdate(0.1f);
        EXPECT_EQ(humvee->state, c.to);
    }

    Hx::Transform& base = humvee->gunBase.getNonConst()->GetTransform();
    const Hx::Vec3 before = base.GetOrient().GetColumn(1);
    humvee->VUpdate(0.1f);
    ExpectNear(base.GetOrient().GetColumn(1), Hx::Mtx33::RotateZ(0.5f) * before);

    for (int second = 0; second < 2; ++second)
        humvee->VUpdate(1.0f);
    humvee->VUpdate(0.75f);
    EXPECT_EQ(WreckPieces(), 0) << "2.85 s on its side";
    humvee->VUpdate(0.2f);
    EXPECT_EQ(WreckPieces(), 16);
}

// 30 ahead of the car (behind it as it faces), the humvee wants to reverse. Rolling forward at
// 10 it brakes; slow (3) it must stay slow for the whole brake time of 0.5 before reversing, and
// going fast again starts the wait over.
TEST_F(Humvee, ChangingFromForwardToReverseNeedsTheWholeBrakeTimeBelowSpeedSix)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(0.0f, -40.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    Vo::BodyRigid* humveeBody = BodyOf(humvee);
    Vo::ControllerCar* controller = ControllerOf(humvee);
    const auto expectBraking = [&](const char* when)
    {
        EXPECT_EQ(controller->throttle, 0.0f) << when;
        EXPECT_EQ(controller->brake, 1.0f) << when;
    };

    humveeBody->SetVelocity(Hx::Vec3(0.0f, 10.0f, 0.0f));
    humvee->VUpdate(0.1f);
    EXPECT_EQ(humvee->driveTarget, -1.0f);
    expectBraking("rolling forward");
    EXPECT_TRUE(humvee->forwardAllowed);
    EXPECT_FALSE(humvee->reverseAllowed);
    EXPECT_FLOAT_EQ(humvee->brakeTimer, 0.5f);

    humveeBody->SetVelocity(Hx::Vec3(0.0f, 3.0f, 0.0f));
    humvee->VUpdate(0.2f);
    humvee->VUpdate(0.2f);
    expectBraking("slow for 0.4 s");
    humveeBody->SetVelocity(Hx::Vec3(0.0f, 8.0f, 0.0f));
    humvee->VUpdate(0.1f);
    EXPECT_FLOAT_EQ(humvee->brakeTimer, 0.5f);

    humveeBody->SetVelocity(Hx::Vec3(0.0f, 3.0f, 0.0f));
    humvee->VUpdate(0.2f);
    humvee->VUpdate(0.2f);
    humvee->VUpdate(0.2f);
    expectBraking("the frame the wait ends");
    EXPECT_TRUE(humvee->reverseAllowed);
    humvee->VUpdate(0.1f);
    EXPECT_EQ(controller->throttle, -1.0f);
    EXPECT_EQ(controller->brake, 0.0f);
}

// The car 45 degrees ahead to the right: c = -0.70711 and the target 1.3 c = -0.91924. At
// forward speed 18 the reduction k = 1 / ((18 - 8) x 0.08 + 1) = 0.55556, so the humvee wants
// -0.51069 and may move 0.55556 x 0.1 x 5 = 0.27778 a frame of 0.1 s.
TEST_F(Humvee, SteeringTowardTheCarIsReducedWithSpeedAndLimitedPerFrame)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(-10.0f, -80.0f, 0.75f));
    ASSERT_NE(humvee, nullptr);
    BodyOf(humvee)->SetVelocity(Hx::Vec3(0.0f, 18.0f, 0.0f));
    humvee->VUpdate(0.1f);
    EXPECT_NEAR(humvee->steerTarget, -0.919239f, 1e-5f);
    EXPECT_EQ(humvee->driveTarget, 1.0f);
    EXPECT_NEAR(ControllerOf(humvee)->steering, -0.277778f, 1e-5f);
    humvee->VUpdate(0.1f);
    EXPECT_NEAR(ControllerOf(humvee)->steering, -0.510688f, 1e-5f);
}

// The car 40 to the left and 29 below (out of the gun's reach, -0.63 down): the turret turns
// toward it at the full 2.5 a second and the gun pitches down at 2.5 a second until it stops
// at its lowest pitch, -0.25.
TEST_F(Humvee, TheTurretTurnsTowardTheCarAndTheGunStopsAtItsLimit)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(40.0f, -70.0f, 30.0f));
    ASSERT_NE(humvee, nullptr);
    humvee->VUpdate(0.1f);
    const Hx::Transform& base = humvee->gunBase.getNonConst()->GetTransform();
    ExpectNear(base.GetOrient().GetColumn(1), Hx::Vec3(-std::sin(0.25f), std::cos(0.25f), 0.0f));
    EXPECT_FLOAT_EQ(humvee->gunPitch, -0.25f);
    humvee->VUpdate(0.1f);
    EXPECT_FLOAT_EQ(humvee->gunPitch, -0.25f);
    ExpectNear(humvee->gun.getNonConst()->GetTransform().GetOrient().GetColumn(1),
               Hx::Vec3(0.0f, std::cos(0.25f), -std::sin(0.25f)));
}

// Facing the car 10 away: 2.5 shots a second over 0.5 s make 1.25, one shot, which leaves 1.5
// ahead of the gun along it, flying along its own Z, past the humvee's own box; the gun kicks
// the humvee back by a unit impulse (mass 2). A wrecked car draws no fire.
TEST_F(Humvee, FiringSendsAShotAlongTheGunAndHoldsOffAWreck)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(0.0f, -60.0f, 1.0f), Hx::Mtx33::RotateZ(std::numbers::pi_v<float>));
    ASSERT_NE(humvee, nullptr);
    humvee->stateTimer = 3.5f;
    humvee->VUpdate(0.01f);
    ASSERT_EQ(humvee->state, HumveeLogic::StateFire);
    BodyOf(humvee)->SetVelocity(Hx::Vec3());
    BodyOf(humvee)->SetAngularVelocity(Hx::Vec3());
    humvee->VUpdate(0.5f);
    const std::vector<Hx::GameObject*> shots = Objects("Phaser");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(humvee->shotAccumulator, 0.0f);

    Hx::GameObject* gun = humvee->gun.getNonConst();
    const Hx::Vec3 aim =
        (humvee->GetOwner()->GetTransform().GetOrient() *
         humvee->gunBase.getNonConst()->GetTransform().GetOrient() * gun->GetTransform().GetOrient())
            .GetColumn(1);
    EXPECT_LT(aim.y, -0.9f) << "the gun points at the car";
    Hx::Transform& shot = shots[0]->GetTransform();
    ExpectNear(shot.GetPos(), gun->GetTransform().GetPos() + aim * 1.5f);
    ExpectNear(shot.GetOrient().GetColumn(2), aim);
    const auto* phaser = static_cast<Vo::PhaserLogic*>(shots[0]->GetComponent(Vo::PhaserLogic::ComponentId));
    EXPECT_TRUE(phaser->shooter == humvee->GetOwner()->GetHandle());
    EXPECT_EQ(phaser->speed, 60.0f);
    ExpectNear(BodyOf(humvee)->GetLinearVelocity(), aim * -0.5f);

    car->Explode();
    humvee->VUpdate(0.5f);
    EXPECT_EQ(Count("Phaser"), 1);
}

// Contacts as its collector holds them, by what the humvee met and how hard along the normal.
TEST_F(Humvee, HitsHardEnoughForWhatItMetWreckIt)
{
    const struct
    {
        const char* other; // a blueprint, or the car
        float impact;
        bool wrecks;
        bool achievement;
    } cases[] = {
        {"CrashWall", 30.0f, false, false}, {"CrashWall", 31.0f, true, false},
        {"Car", 50.0f, false, false},       {"Car", 68.0f, false, false},
        {"Car", 70.0f, true, true},         {"CrashBarrel", 70.0f, true, false},
        {"KillBlock", 0.0f, true, false},
    };
    float x = 20.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.other) + " at " + std::to_string(c.impact));
        x += 10.0f;
        HumveeLogic* humvee = Spawn(Hx::Vec3(x, -40.0f, 1.0f));
        ASSERT_NE(humvee, nullptr);
        Hx::GameObject* other = car->GetOwner();
        if (std::string(c.other) != "Car")
        {
            other = factory->CreateObject(c.other);
            ASSERT_NE(other, nullptr);
            other->GetTransform().SetPos(Hx::Vec3(x, -30.0f, 1.0f));
            other->Initialize(0);
        }
        Vo::CollectedCollision record;
        record.normal = Hx::Vec3(0.0f, -1.0f, 0.0f);
        record.relativeVelocity = record.normal * c.impact;
        record.linearVelocity = Hx::Vec3(1.0f, 2.0f, 3.0f);
        record.other = Vo::FindObjectCollider(other);
        ASSERT_NE(record.other, nullptr);
        auto* collector = static_cast<Vo::CollisionInfoCollector*>(
            humvee->GetOwner()->GetComponent(Vo::CollisionInfoCollector::ComponentId));
        collector->Clear();
        collector->Add(record);
        feedback.awarded.clear();
        const int tyresBefore = Count("DeadGunHumveeTireL");
        humvee->VUpdate(0.01f);
        EXPECT_EQ(Count("DeadGunHumveeTireL") - tyresBefore, c.wrecks ? 4 : 0);
        EXPECT_EQ(feedback.awarded, c.achievement ? std::vector<int>{24} : std::vector<int>{});
        if (c.wrecks && c.impact > 30.0f)
            ExpectNear(static_cast<Vo::BodyRigid*>(
                           Objects("DeadGunHumveeTireL").back()->GetComponent(Vo::BodyRigid::ComponentId))
                           ->GetLinearVelocity(),
                       Hx::Vec3(1.0f, 2.0f, 3.0f));
        collector->Clear();
    }
}

// A player reset clears every humvee away with its turret and wheels, leaving no wreck; so does
// falling to -70.
TEST_F(Humvee, APlayerResetOrAFallClearsItAway)
{
    ASSERT_NE(Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f)), nullptr);
    HumveeLogic* falling = Spawn(Hx::Vec3(60.0f, -70.0f, -70.0f));
    ASSERT_NE(falling, nullptr);
    falling->VUpdate(0.01f);
    Flush();
    EXPECT_EQ(Count("GunHumvee"), 1);

    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    Flush();
    for (const char* blueprint : {"GunHumvee", "GunHumveeBase", "GunHumveeGun", "HumveeTyre"})
        EXPECT_EQ(Count(blueprint), 0) << blueprint;
    EXPECT_EQ(WreckPieces(), 0);
}

// Each car controller swaps its own copy of its material between driving and rolling values:
// the car's settings never reach a humvee, nor one humvee's the other's, nor the material
// table's "Road" that the humvees and the ground were made with.
TEST_F(Humvee, EachControllerKeepsItsOwnFrictionAndRestitution)
{
    HumveeLogic* first = Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f));
    HumveeLogic* second = Spawn(Hx::Vec3(60.0f, -70.0f, 1.0f));
    ASSERT_TRUE(first && second);
    Vo::ControllerCar* carController = car->GetController();
    ASSERT_NE(carController, nullptr);
    carController->drivingFriction = 0.77f;
    carController->drivingRestitution = 0.05f;
    ControllerOf(first)->drivingFriction = 0.4f;
    ControllerOf(first)->drivingRestitution = 0.9f;
    Run(30);
    ASSERT_GT(carController->wheelsOnGround, 0);
    ASSERT_GT(ControllerOf(first)->wheelsOnGround, 0);
    ASSERT_GT(ControllerOf(second)->wheelsOnGround, 0);

    const struct
    {
        const char* who;
        Vo::ColliderAbstract* collider;
        float friction;
        float restitution;
    } cases[] = {
        {"car", carController->GetCollider(), 0.77f, 0.05f},
        {"first humvee", ControllerOf(first)->GetCollider(), 0.4f, 0.9f},
        {"second humvee", ControllerOf(second)->GetCollider(), 0.0f, 0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.who);
        ASSERT_NE(c.collider, nullptr);
        EXPECT_TRUE(c.collider->HasOwnMaterial());
        EXPECT_FLOAT_EQ(c.collider->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(c.collider->GetRestitution(), c.restitution);
    }
    ASSERT_EQ(Count("DrivingGround"), 1);
    const Vo::ColliderAbstract* ground = Vo::FindObjectCollider(Objects("DrivingGround")[0]);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetMaterialName(), "Road");
    EXPECT_FLOAT_EQ(ground->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(ground->GetRestitution(), 0.1f);
}

// A humvee whose data lost its car controller stands still and says so once, not every frame.
TEST_F(Humvee, AHumveeWithoutItsControllerSaysSoOnce)
{
    HumveeLogic* humvee = Spawn(Hx::Vec3(40.0f, -70.0f, 1.0f));
    ASSERT_NE(humvee, nullptr);
    humvee->GetOwner()->RemoveComponent(ControllerOf(humvee));
    ASSERT_EQ(ControllerOf(humvee), nullptr);
    humvee->stateTimer = 59.9f;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
        humvee->VUpdate(0.1f);
    const std::string printed = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    for (size_t at = printed.find("has no car controller"); at != std::string::npos;
         at = printed.find("has no car controller", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << printed;
    EXPECT_EQ(humvee->stateTimer, 59.9f);
    EXPECT_EQ(WreckPieces(), 0);
}

// The seven settings are read and written under their names in their order; data of another
// version is reported and read not at all.
TEST(HumveeData, ItsSevenSettingsGoInOrderAndAnotherVersionIsNotRead)
{
    const auto read = [](HumveeLogic& humvee, const std::string& xml)
    {
        const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(xml.c_str()));
        ASSERT_TRUE(map);
        Hx::HexialInStream stream(map->getRoot());
        humvee.Serialize(&stream, "HumveeLogic");
    };
    const std::string values = "<Float name=\"Brake Time\" value=\"0.7\"/>"
                               "<Float name=\"Steer Reduction Start Velocity\" value=\"9\"/>"
                               "<Float name=\"Steer Reduction Factor\" value=\"0.1\"/>"
                               "<Float name=\"Minimum Gun Pitch\" value=\"-0.3\"/>"
                               "<Float name=\"Maximum Gun Pitch\" value=\"0.5\"/>"
                               "<Float name=\"Gun Rotate Speed\" value=\"3\"/>"
                               "<Float name=\"Shots Per Second\" value=\"4\"/>";
    HumveeLogic humvee;
    read(humvee, "<HumveeLogic version=\"0\">" + values + "</HumveeLogic>");
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    {
        Hx::HexialOutStream out(map.getRoot());
        humvee.Serialize(&out, "HumveeLogic");
    }
    std::vector<std::pair<std::string, float>> written;
    const Hx::HexialValue* node = map.getRoot()->getFirstChild();
    for (const Hx::HexialValue* value = node ? node->getFirstChild() : nullptr; value;
         value = value->getNext())
        if (value->getTypeName() == "Float")
            written.emplace_back(value->getName(), value->getFloat());
    const std::vector<std::pair<std::string, float>> expected = {{"Brake Time", 0.7f},
                                                                 {"Steer Reduction Start Velocity", 9.0f},
                                                                 {"Steer Reduction Factor", 0.1f},
                                                                 {"Minimum Gun Pitch", -0.3f},
                                                                 {"Maximum Gun Pitch", 0.5f},
                                                                 {"Gun Rotate Speed", 3.0f},
                                                                 {"Shots Per Second", 4.0f}};
    EXPECT_EQ(written, expected);

    std::string other = values;
    other.replace(other.find("0.7"), 3, "0.9");
    testing::internal::CaptureStdout();
    read(humvee, "<HumveeLogic version=\"1\">" + other + "</HumveeLogic>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "unrecognized version on HumveeLogic Serializing <1>\n");
    EXPECT_EQ(humvee.brakeTime, 0.7f);
}

} // namespace
