#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/math/Quat.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

constexpr const char* DrivingLevel = "Levels/driving.xml";

class CarDrive : public CarLogicFixture
{
protected:
    // The car at rest at a pose of the test's choosing; it respawns there too.
    void Place(const Vec3& position, const Mtx33& orientation)
    {
        Quat q = Quat::FromMtx33(orientation);
        body->SetOrientation(q.NormalizeThis());
        body->SetPosition(position);
        body->SetVelocity(Vec3());
        body->SetAngularVelocity(Vec3());
        body->SaveState();
        car->GetOwner()->GetTransform().SetPos(position);
        car->GetOwner()->GetTransform().SetOrient(orientation);
        car->respawnPosition = position;
        car->respawnOrientation = orientation;
    }

    // Enters the driving level and lets the car settle on its wheels for half a second.
    void EnterAndSettle()
    {
        Enter(DrivingLevel);
        Run(30);
        ASSERT_EQ(car->GetController()->wheelsOnGround, 4);
    }

    float ForwardSpeed() const { return Velocity().Dot(Axis(1)); }
};

// The level's race start takes the car out of its not-started state into driving; the
// transition is in the developer log.
TEST_F(CarDrive, RaceStartTakesTheCarFromNotStartedToDriving)
{
    StartLog();
    Enter(DrivingLevel);
    const std::string log = StopLog();
    EXPECT_NE(log.find("car state 0 -> 1"), std::string::npos) << log;
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
    EXPECT_FALSE(car->inputLocked);
}

// Two seconds of gas, with and without boost. Boosting from rest reaches the force threshold
// (level 0.8) after 25 frames and then adds about 0.25 a frame: well over 10 units of speed
// more after 120 frames. Heat rises by 6 a second below 90 % of the limit (force 30 over 30,
// multiplier 1): 12 after two seconds.
TEST_F(CarDrive, BoostOutrunsGasAloneAndHeatsTheCar)
{
    float speeds[2] = {};
    for (int boosted = 0; boosted < 2; ++boosted)
    {
        SCOPED_TRACE(boosted);
        if (boosted)
        {
            TearDown();
            SetUp();
        }
        EnterAndSettle();
        Play(boosted ? "boost.txt" : "gas.txt", 120);
        speeds[boosted] = ForwardSpeed();
        EXPECT_NEAR(car->GetHeat(), boosted ? 12.0f : 0.0f, 0.05f);
    }
    EXPECT_GT(speeds[0], 5.0f);
    EXPECT_GT(speeds[1], speeds[0] + 10.0f) << speeds[0] << " " << speeds[1];
    // Without boost the heat falls back by 2 a second.
    Run(60);
    EXPECT_NEAR(car->GetHeat(), 10.0f, 0.05f);
}

// The left steering key turns the car to its left: a positive steering angle swings the
// wheels' forward axis toward the car's left (-X while it heads +Y), so its nose follows.
TEST_F(CarDrive, TheLeftKeySteersTheCarToItsLeft)
{
    EnterAndSettle();
    const Vec3 heading = Axis(1);
    Play("gas_steer_left.txt", 120);
    EXPECT_GT(heading.Cross(Axis(1)).z, 0.1f);
    EXPECT_GT(car->GetController()->steering, 0.0f);
}

// A jump adds 20 x 0.5 = 10 along the roof: the car rises about 10^2 / (2 x 25) = 2 above its
// resting height and lands on its wheels again.
TEST_F(CarDrive, GroundJumpLiftsTheCarTwoUnitsAndItLands)
{
    EnterAndSettle();
    const float rest = Position().z;
    const float before = Velocity().z;
    Play("jump.txt", 1);
    EXPECT_NEAR(Velocity().z - before, 10.0f, 0.01f);
    float peak = rest;
    for (int frame = 0; frame < 90; ++frame)
    {
        Run(1);
        peak = std::max(peak, Position().z);
    }
    EXPECT_NEAR(peak - rest, 2.0f, 0.35f);
    Run(60);
    EXPECT_EQ(car->GetController()->wheelsOnGround, 4);
    EXPECT_NEAR(Position().z, rest, 0.05f);
}

// Nose down 1.5 above the ground, the car's forward ray meets the ground within 2.1: the jump
// pushes it back, up, by 10. With nothing ahead (the car level in the air) the jump does
// nothing.
TEST_F(CarDrive, WallJumpPushesTheCarBackOffTheSurfaceAhead)
{
    EnterAndSettle();
    const Mtx33 noseDown(Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    Place(Vec3(0, -50, 1.5f), noseDown);
    Play("jump.txt", 1);
    EXPECT_NEAR(Velocity().z, 10.0f, 0.5f);
    EXPECT_NEAR(Velocity().x, 0.0f, 0.1f);

    Place(Vec3(0, -50, 20.0f), Mtx33::Identity());
    Play("jump.txt", 1);
    EXPECT_LT(Velocity().z, 0.0f);
}

// A car put on its wheels on the stunt level's vertical wall (x 8, standing from z 4 to 14
// between y 80 and 105) at 25 along it, with the gas held: the pull toward the wall acts while
// the wheels touch it, so the car rides the wall's length on it, wheels on the wall and roof
// away from it, never sliding down below the wall's vertical part. Without the pull gravity
// alone would take it off within about 20 frames.
TEST_F(CarDrive, TheWallsPullHoldsACarRidingAVerticalWall)
{
    Enter("Levels/stunts.xml");
    Run(300);
    const Mtx33 onTheWall(Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(-1, 0, 0));
    Place(Vec3(7.3f, 80, 9), onTheWall);
    body->SetVelocity(Vec3(0, 25, 0));
    body->SaveState();
    Hold({key_W});
    for (int frame = 1; frame <= 48; ++frame)
    {
        Run(1);
        if (frame < 5)
            continue;
        SCOPED_TRACE(frame);
        ASSERT_GE(car->GetController()->wheelsOnGround, 2) << Position().x << " " << Position().z;
        ASSERT_LT(Axis(2).x, -0.9f);
        ASSERT_GT(Position().z, 5.0f);
    }
    EXPECT_GT(Position().y, 95.0f);
}

// The wings open only in the air: on the ground the press is refused ("In Air Only"). In the
// air they open in a third of a second and the glide points the velocity along the car's
// forward axis; a second press closes them in a third of a second.
TEST_F(CarDrive, WingsOpenInTheAirOnlyAndCloseOnTheNextPress)
{
    EnterAndSettle();
    StartLog();
    Play("wings.txt", 10);
    std::string log = StopLog();
    EXPECT_NE(log.find("\"In Air Only\""), std::string::npos) << log;
    EXPECT_FALSE(car->wings);
    // The refused press still started the 0.3 s toggle cooldown.
    Run(20);

    Place(Vec3(0, -50, 30.0f), Mtx33::Identity());
    body->SetVelocity(Vec3(0, 20, -5));
    StartLog();
    Play("wings_open_close.txt", 30);
    EXPECT_TRUE(car->wings);
    EXPECT_FLOAT_EQ(car->GetWings()->deployment, 1.0f);
    EXPECT_GT(Velocity().Normalize().Dot(Axis(1)), 0.99f);
    Run(21);
    log = StopLog();
    EXPECT_FALSE(car->wings);
    EXPECT_EQ(car->GetWings()->deployment, 0.0f);
    EXPECT_NE(log.find("[car] wings open"), std::string::npos) << log;
    EXPECT_NE(log.find("[car] wings closed"), std::string::npos) << log;
}

// In the air, held roll mode (Q) turns the steering into roll and the pitch into pitch: each
// frame adds 25.225 x 1^2 / 60 about the forward axis for a roll and 13.475 / 60 about the
// right axis for a pitch. Without roll mode a keyboard driver does not lean the car unless
// the leaning option is on.
TEST_F(CarDrive, AirRollAndPitchFollowRollModeAndTheLeaningOption)
{
    struct Case
    {
        const char* recording;
        bool leaning;
        float roll;
        float pitch;
    };
    const float frame = 1.0f / 60.0f;
    // Steering left is a turn of +1; leaning turns it into roll = -(1 x 0.223), a roll to the
    // left (negative about the forward axis) of 0.223^2 x 25.225 a second.
    const float lean = -0.223f * 0.223f * 25.225f * frame;
    const Case cases[] = {
        {"roll_mode_left.txt", false, -25.225f * frame, 0.0f},
        {"roll_mode_pitch_up.txt", false, 0.0f, 13.475f * frame},
        {"steer_left.txt", false, 0.0f, 0.0f},
        {"pitch_up.txt", false, 0.0f, 0.0f},
        {"steer_left.txt", true, lean, 0.0f},
        {"pad_steer_left.txt", false, lean, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.recording) + (c.leaning ? " with leaning" : ""));
        TearDown();
        NamedVariables::GetInstance()
            ->GetOrCreate("ArrowKeyLeaning", "false")
            ->SetText(c.leaning ? "1" : "0");
        SetUp();
        Enter(DrivingLevel);
        Place(Vec3(0, -50, 40.0f), Mtx33::Identity());
        Play(c.recording, 1);
        EXPECT_NEAR(body->GetAngularVelocity().Dot(Axis(1)), c.roll, 0.002f);
        EXPECT_NEAR(body->GetAngularVelocity().Dot(Axis(0)), c.pitch, 0.002f);
    }
    NamedVariables::GetInstance()->GetOrCreate("ArrowKeyLeaning", "false")->SetText("0");
}

// Upside down on flat ground the car is stuck: after 1.5 s it picks a roll side, rolls and
// hops until it stands on its wheels, within 3 s of being stuck.
TEST_F(CarDrive, StuckCarUpsideDownRightsItselfWithinThreeSeconds)
{
    EnterAndSettle();
    const Mtx33 upsideDown(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1));
    Place(Vec3(0, -50, 0.5f), upsideDown);
    car->stuckTimer = 0.0f;
    StartLog();
    int upright = -1;
    for (int frame = 0; frame < 180 && upright < 0; ++frame)
    {
        Run(1);
        if (Axis(2).z > 0.9f && car->GetController()->wheelsOnGround >= 3)
            upright = frame;
    }
    const std::string log = StopLog();
    EXPECT_GE(upright, 0) << log;
    EXPECT_TRUE(log.find("car state 1 -> 2") != std::string::npos ||
                log.find("car state 1 -> 3") != std::string::npos)
        << log;
}

// The gas held with the car's nose against a wall (a slab standing 2 ahead of it): the car
// stands still, and 2 s on the log says so, once however long it stays. Driving on the open
// ground with the gas held, or standing with it let go, says nothing.
TEST_F(CarDrive, StandingStillWithTheGasHeldForTwoSecondsIsLoggedOnce)
{
    const std::string line = "[car] still for 2 s with the gas held";
    EnterAndSettle();
    StartLog();
    Run(180);
    Hold({key_W});
    Run(180);
    std::string log = StopLog();
    EXPECT_EQ(log.find(line), std::string::npos) << log;

    Place(Vec3(0, -50, 0.5f), Mtx33::Identity());
    Run(30);
    Hx::GameObject* wall = factory->CreateObject("Slab");
    ASSERT_NE(wall, nullptr);
    auto* box = static_cast<Vo::ColliderAlignedBox*>(wall->GetComponent(Vo::ColliderAlignedBox::ComponentId));
    ASSERT_NE(box, nullptr);
    box->SetHalfExtents(Vec3(10, 1, 5));
    wall->GetTransform().SetPos(Position() + Vec3(0, 4.8f, 0));
    wall->Initialize(0);
    StartLog();
    Run(110);
    log = StopLog();
    EXPECT_EQ(log.find(line), std::string::npos) << log;
    StartLog();
    Run(250);
    log = StopLog();
    EXPECT_LT(Velocity().Length(), 1.0f);
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

// "CarResetSoft" lifts the car by 1 and stands it upright with its heading kept.
TEST_F(CarDrive, SoftResetStandsTheCarUprightOneUnitHigherKeepingItsHeading)
{
    EnterAndSettle();
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // Heading (-s, c) on the ground plane, rolled onto its right side.
    const Mtx33 onSide(Vec3(0, 0, -1), Vec3(-s, c, 0), Vec3(c, s, 0));
    Place(Vec3(5, -50, 0.9f), onSide);
    Play("soft_reset.txt", 1);
    EXPECT_NEAR(Axis(2).z, 1.0f, 1e-3f);
    EXPECT_NEAR(Axis(1).x, -s, 1e-3f);
    EXPECT_NEAR(Axis(1).y, c, 1e-3f);
    EXPECT_GT(Position().z, 1.5f);
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
}

// "CarResetHard" after half a second of driving wrecks the car; two seconds later it comes back
// through states 8 and 9 at the respawn point, on its wheels and at rest.
TEST_F(CarDrive, HardResetWrecksTheCarAndRespawnsItThroughStatesSevenEightNine)
{
    EnterAndSettle();
    Play("hard_reset.txt", 60);
    EXPECT_GT(ForwardSpeed(), 3.0f);
    StartLog();
    Run(1);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    Run(125);
    const std::string log = StopLog();
    for (const char* line : {"car state 1 -> 7", "car state 7 -> 8", "car state 8 -> 9", "car state 9 -> 1"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_LT(log.find("car state 1 -> 7"), log.find("car state 9 -> 1"));
    EXPECT_EQ(car->GetState(), CarLogic::StateDriving);
    EXPECT_NEAR(Position().x, car->respawnPosition.x, 0.05f);
    EXPECT_NEAR(Position().y, car->respawnPosition.y, 0.05f);
    Run(30);
    EXPECT_EQ(car->GetController()->wheelsOnGround, 4);
    EXPECT_LT(Velocity().Length(), 0.5f);
}

// On the stunt level the race starts in the start tunnel: the intro car fades toward the
// tunnel's portal while the car waits 100 above in state 0; once the intro car is through
// (1 / 0.217 = 4.6 s) the car stands at the tunnel's mouth and drives (state 0 -> 1).
TEST_F(CarDrive, RaceStartsOutOfTheStartTunnel)
{
    StartLog();
    Enter("Levels/stunts.xml");
    EXPECT_EQ(car->GetState(), CarLogic::StateNotStarted);
    EXPECT_GT(car->GetOwner()->GetTransform().GetPos().z, 90.0f);
    ASSERT_NE(car->tunnelCar.get(), nullptr);
    Play("tunnel_start.txt", 240);
    EXPECT_EQ(car->GetState(), CarLogic::StateNotStarted);
    Run(60);
    std::string log = StopLog();
    EXPECT_NE(log.find("car state 0 -> 1"), std::string::npos) << log;
    EXPECT_EQ(car->tunnelCar.get(), nullptr);
    EXPECT_NEAR(Position().x, car->respawnPosition.x, 0.05f);
    EXPECT_NEAR(Position().y, car->respawnPosition.y, 0.05f);
    EXPECT_LT(Position().z, 2.0f);
    const float start = Position().y;
    Run(120);
    EXPECT_GT(Position().y, start + 5.0f);
    EXPECT_EQ(car->GetController()->wheelsOnGround, 4);
}

// A finish without an end tunnel still hides the car (state 11), and the missing tunnel is
// reported once however often the car looks for it.
TEST_F(CarDrive, FinishWithoutAnEndTunnelHidesTheCarWithOneMessage)
{
    EnterAndSettle();
    StartLog();
    car->DriveIntoEndTunnel(true);
    EXPECT_EQ(car->GetState(), CarLogic::StateHidden);
    EXPECT_TRUE(car->IsRunStalled());
    car->DriveIntoEndTunnel(true);
    Run(5);
    const std::string log = StopLog();
    const std::string message = "no object named \"EndTunnel\"";
    const size_t first = log.find(message);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(message, first + 1), std::string::npos) << log;
    EXPECT_LT(car->GetOwner()->GetTransform().GetPos().z, -10.0f);
    EXPECT_EQ(car->GetState(), CarLogic::StateHidden);
}

// A run along the stunt course (out of the tunnel, gas, boost, a jump, the wings, a roll and a
// hard reset) replayed twice gives the same positions, velocities and states frame for frame.
TEST_F(CarDrive, TheSameRecordingDrivesTheSameRunTwice)
{
    std::string runs[2];
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        if (run)
        {
            TearDown();
            SetUp();
        }
        StartLog();
        Enter("Levels/stunts.xml");
        Play("stunt_run.txt", 1);
        std::ostringstream trace;
        for (int frame = 2; frame <= 800; ++frame)
        {
            Run(1);
            const Vec3 p = Position();
            const Vec3 v = Velocity();
            trace << frame << ' ' << car->GetState() << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << v.x
                  << ' ' << v.y << ' ' << v.z << '\n';
        }
        runs[run] = trace.str();
        std::istringstream lines(StopLog());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("car state", 0) == 0 || line.rfind("[car]", 0) == 0)
                logs[run] += line + '\n';
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(logs[0], logs[1]);
    for (const char* line : {"car state 0 -> 1", "[car] jump", "[car] wings open", "[car] wings closed",
                             "car state 1 -> 7", "car state 9 -> 1"})
        EXPECT_NE(logs[0].find(line), std::string::npos) << line << "\n" << logs[0];
}

} // namespace
