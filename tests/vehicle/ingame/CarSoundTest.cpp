#include "hexmoor/math/Quat.h"
#include "levels/AllLevelData.h"
#include "tests/vehicle/CarSoundWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

constexpr const char* DrivingLevel = "Levels/driving.xml";

// The music's tracks in slot order and in the jump layer's order.
const std::vector<std::string> SlotTracks = {
    "Green",     "Blue",        "Red",           "Pink",        "Stunt_1",        "GreenRMX",
    "NewPurple", "CoreFinal",   "FirstPlayable", "NeonSkyway",  "BetaRed",        "Core8Bit",
    "CoreHeart", "BlueWubstep", "PinkClockwork", "Credits",     "PurpleEighties", "ItsChristmas",
    "Gladiator", "Nature",      "Tarviception",  "TurboTunnel", "EnterTheMatrix"};
const std::vector<std::string> JumpTracks = {"Red",      "Green",          "Blue",         "Pink",
                                             "Stunt_1",  "GreenRMX",       "NewPurple",    "CoreFinal",
                                             "Core8Bit", "CoreHeart",      "BlueWubstep",  "PinkClockwork",
                                             "Credits",  "PurpleEighties", "ItsChristmas", "Gladiator",
                                             "Nature",   "Tarviception",   "TurboTunnel",  "EnterTheMatrix"};

// The layer's event of every slot; the three early tracks have no Boost or Wings layer.
std::vector<std::string> LayerEvents(const std::string& layer, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const std::string& track : SlotTracks)
        if (layer == "Alarm" || (track != "FirstPlayable" && track != "NeonSkyway" && track != "BetaRed"))
            names.push_back("Set_Volume_" + track + "_" + layer + suffix);
    return names;
}

class CarSound : public CarSoundWorld
{
protected:
    void EnterAndSettle(const std::vector<Tone>& tones, bool music = false)
    {
        LoadBanks(tones, music);
        Enter(DrivingLevel);
        Run(30);
        ASSERT_EQ(car->GetController()->wheelsOnGround, 4);
    }
};

// The tones of the scripted run, in the order they must first be heard. More events join by a
// row here and a step of the drive below.
const std::vector<CarSoundWorld::Tone> HeardInOrder = {
    {"Play_Boost", 480.0},          {"Stop_Boost", 720.0},        {"Play_Jump", 960.0},
    {"Play_Wings_Open", 1200.0},    {"Play_Wings_Close", 1440.0}, {"Play_Crash_Small", 1920.0},
    {"Play_Car_Explosion", 2400.0},
};

// A scripted run on the loopback: half a second at rest, half a second of boost, a jump, the wings
// opened in the air and closed again; then the car flung nose-first into a static wall at 25, a
// small crash (above 15, not above 30) that does not wreck it (not above 60), and at last the hard
// reset, which blows it up. Each event is heard first in the run's order, the big crash never,
// and the music's Boost layer rises while the car boosts and falls away after.
TEST_F(CarSound, TheRunsEventsAreHeardInOrderAndTheBoostLayerRises)
{
    const Tone bigCrash{"Play_Crash_Big", 2160.0};
    std::vector<Tone> tones = HeardInOrder;
    tones.push_back(bigCrash);
    EnterAndSettle(tones, true);
    // Out of the run's way, a wall like the crash sample's: its face at y -60.5.
    GameObject* wall = factory->CreateObject("CrashWall");
    ASSERT_NE(wall, nullptr);
    wall->GetTransform().SetPos(Vec3(60, -60, 2));
    wall->GetTransform().SetScale(Vec3(4, 0.5f, 2));
    wall->Initialize(0);
    const float groundZ = Position().z;
    ASSERT_TRUE(drive->Load(R"(
1
31 key_SHIFT
61
121 key_SPACE
122
131 key_E
132
156 key_E
157
230 key_BACK
231
)"));
    std::vector<double> frequencies;
    for (const Tone& tone : HeardInOrder)
        frequencies.push_back(tone.frequency);
    frequencies.push_back(MusicBoostTone);
    frequencies.push_back(bigCrash.frequency);
    auto levels = Listen(199, frequencies);
    // From frame 200 the car rolls at 25 toward the wall, its nose (1.8 ahead of its centre) 1
    // short of it: it meets the wall in the third frame.
    Place(Vec3(60, -63.3f, groundZ), Vec3(0, 25, 0));
    const auto crash = Listen(61, frequencies);
    levels.insert(levels.end(), crash.begin(), crash.end());

    std::vector<int> firstHeard(HeardInOrder.size(), -1);
    for (size_t frame = 0; frame < levels.size(); ++frame)
        for (size_t i = 0; i < HeardInOrder.size(); ++i)
            if (firstHeard[i] < 0 && levels[frame][i] > 0.05)
                firstHeard[i] = static_cast<int>(frame) + 1;
    for (size_t i = 0; i < HeardInOrder.size(); ++i)
    {
        SCOPED_TRACE(HeardInOrder[i].event);
        EXPECT_GT(firstHeard[i], 0);
        if (i > 0)
        {
            EXPECT_GT(firstHeard[i], firstHeard[i - 1]);
        }
    }
    // Boost starts at frame 31 and stops at 61; the layer fades in over 0.3 s (18 frames) and
    // out over 0.8 s (48 frames).
    const size_t boostLayer = HeardInOrder.size();
    EXPECT_LT(levels[25][boostLayer], 0.01);
    EXPECT_GT(levels[55][boostLayer], 0.1);
    EXPECT_LT(levels[115][boostLayer], 0.01);
    EXPECT_EQ(firstHeard[0], 31);
    EXPECT_EQ(firstHeard[1], 61);
    EXPECT_EQ(firstHeard[2], 121);
    EXPECT_GE(firstHeard[5], 202);
    EXPECT_LE(firstHeard[5], 204);
    EXPECT_EQ(firstHeard[6], 230);
    double loudestBigCrash = 0.0;
    for (const auto& frame : levels)
        loudestBigCrash = std::max(loudestBigCrash, frame[boostLayer + 1]);
    EXPECT_LT(loudestBigCrash, 0.01);
}

// The hot sample car boosting high above the ground until the heat blows it up (after about
// 4.8 s): the explosion is heard from the car and the wreck from the burnt body it leaves, both
// in the frame of the death and neither before it.
TEST_F(CarSound, AnOverheatedCarExplodesAndItsWreckIsHeard)
{
    const std::vector<Tone> tones = {{"Play_Car_Explosion", 2400.0}, {"Play_Car_Wreck", 2640.0}};
    LoadBanks(tones, false);
    Enter("Levels/crashes.xml");
    Run(30);
    Place(Vec3(-75, -85, 400), Vec3());
    ASSERT_TRUE(drive->Load("1 key_SHIFT\n"));
    const auto levels = Listen(330, {tones[0].frequency, tones[1].frequency});
    ASSERT_EQ(car->GetState(), CarLogic::StateWrecked);
    int explosion = -1, wreck = -1;
    for (size_t frame = 0; frame < levels.size(); ++frame)
    {
        if (explosion < 0 && levels[frame][0] > 0.05)
            explosion = static_cast<int>(frame);
        if (wreck < 0 && levels[frame][1] > 0.05)
            wreck = static_cast<int>(frame);
    }
    EXPECT_GT(explosion, 270);
    EXPECT_EQ(wreck, explosion);
}

// Every layer event of every track, in the table's orders: 23 Alarm slots, 20 Boost and Wings
// (the empty slots have none), the 20 Jump events in their own order.
TEST(CarMusicLayers, EachTracksEventInTableOrder)
{
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicAlarm, true), LayerEvents("Alarm", "_On"));
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicAlarm, true).size(), 23u);
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicBoost, false), LayerEvents("Boost", "_Off"));
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicBoost, true).size(), 20u);
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicWings, true), LayerEvents("Wings", "_On"));
    std::vector<std::string> jump;
    for (const std::string& track : JumpTracks)
        jump.push_back("Set_Volume_" + track + "_Jump");
    EXPECT_EQ(CarLogic::MusicLayerEvents(CarLogic::MusicJump, true), jump);
}

// The heat alarm (heat 45 of 50 is above 0.8 of a second's boost heat) turns Alarm on while
// boosting and off as the boost ends, with Boost; the layer events our banks lack are skipped
// without a word.
TEST_F(CarSound, MusicLayersFollowBoostAndTheAlarmQuietly)
{
    EnterAndSettle({});
    StartWarnings();
    car->SetHeat(45.0f);
    Hold({key_SHIFT});
    Run(1);
    EXPECT_TRUE(car->IsMusicLayerOn(CarLogic::MusicAlarm));
    EXPECT_TRUE(car->IsMusicLayerOn(CarLogic::MusicBoost));
    Hold({});
    Run(1);
    EXPECT_FALSE(car->IsMusicLayerOn(CarLogic::MusicAlarm));
    EXPECT_FALSE(car->IsMusicLayerOn(CarLogic::MusicBoost));
    Hold({key_SPACE});
    Run(1);
    EXPECT_EQ(UnknownEvents(), std::vector<std::string>());
}

// The engine value sent on the car: 0.01 standing still without input (0.125 x 0.02 is below
// the floor); in the air with gas held for five seconds the revs reach 300 x (1.4 - 1) x 0.05
// = 6 and the spin factor its cap of 5: 6 x 0.6 x 5 x 0.02 = 0.36, five times the 0.072 the
// same revs give on the ground without speed.
TEST_F(CarSound, EngineValueFollowsTheRevsAndRacesInTheAir)
{
    EnterAndSettle({});
    Run(30);
    EXPECT_FLOAT_EQ(Parameter("engine_revs"), 0.01f);
    EXPECT_FLOAT_EQ(car->GetEngineValue(), 0.01f);

    const Vec3 high = Position() + Vec3(0, 0, 400);
    body->SetPosition(high);
    body->SetVelocity(Vec3());
    body->SaveState();
    car->GetOwner()->GetTransform().SetPos(high);
    Run(2);
    ASSERT_EQ(car->GetController()->wheelsOnGround, 0);
    Hold({key_W});
    Run(300);
    EXPECT_NEAR(Parameter("engine_revs"), 0.36f, 0.005f);
}

// The horn sounds while held and stops when the game pauses, though the key stays down; the
// frame the pause comes in is the last the car runs.
TEST_F(CarSound, TheHornStopsWhenTheGamePauses)
{
    const double horn = 1620.0;
    EnterAndSettle({{"Play_Horn", horn, "Stop_Horn"}});
    Hold({key_H});
    EXPECT_GT(Listen(10, {horn}).back()[0], 0.1);
    states->SetActiveState(ActivationPause);
    car->VUpdate(1.0f / 60.0f);
    EXPECT_LT(Listen(5, {horn}).back()[0], 0.01);
    states->SetActiveState(ActivationPlay);
    EXPECT_GT(Listen(10, {horn}).back()[0], 0.1);
    Hold({});
    EXPECT_LT(Listen(5, {horn}).back()[0], 0.01);
}

// Tearing the car down silences it: the engine's stop event by name and the all-sounds-off
// event on the default object, and the Boost, Wings and Alarm layers off (the test banks have
// no layer events, so only the engine's stop is missing from them).
TEST_F(CarSound, StopAllSoundsStopsTheEngineAndTurnsTheLayersOff)
{
    EnterAndSettle({});
    StartWarnings();
    car->StopAllSounds();
    EXPECT_EQ(UnknownEvents(), std::vector<std::string>{"Stop_Engine"});
    for (const CarLogic::MusicLayer layer :
         {CarLogic::MusicBoost, CarLogic::MusicWings, CarLogic::MusicAlarm})
        EXPECT_FALSE(car->IsMusicLayerOn(layer));
}

// A hard reset wrecks the car; 2 s later the respawn camera sets both music state groups back to
// driving (here the wrecked state holds the music at a quarter, set as the wreck would) and two
// frames after that the car comes back with its respawn sound.
TEST_F(CarSound, TheCarRespawnsWithItsSoundAndTheMusicDrivesAgain)
{
    const double respawn = 600.0;
    const double base = 240.0;
    EnterAndSettle({{"Play_Respawn", respawn}}, true);
    Engine().SetState(Snd::HashName("car_music_state_1"), Snd::HashName("wrecked"));
    // A hard reset needs half a second of driving.
    Run(30);
    Hold({key_BACK});
    const auto levels = Listen(150, {respawn, base});
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    int heard = -1;
    for (size_t frame = 0; frame < levels.size() && heard < 0; ++frame)
        if (levels[frame][0] > 0.05)
            heard = static_cast<int>(frame) + 1;
    // Wrecked at frame 1; the respawn camera at the first frame past 2 s, states 8 and 9 after.
    EXPECT_GE(heard, 122);
    EXPECT_LE(heard, 124);
    EXPECT_NEAR(levels[heard - 1][1] / levels[heard - 10][1], 4.0, 0.4);
}

// The tunnel cars carry their own sounds: the start tunnel's as the intro car drives out at the
// race start, the finish tunnel's as the finish car drives in.
TEST_F(CarSound, TheTunnelCarsSoundAsTheyDriveOutAndIn)
{
    const double start = 360.0;
    const double finish = 420.0;
    LoadBanks({{"Play_Start_Tunnel", start}, {"Play_Finish_Tunnel", finish}}, false);
    Enter("Levels/stunts.xml");
    ASSERT_NE(car->tunnelCar.get(), nullptr);
    auto levels = Listen(1, {start, finish});
    EXPECT_GT(levels[0][0], 0.05);
    EXPECT_LT(levels[0][1], 0.01);
    Listen(300, {});
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    car->DriveIntoEndTunnel(true);
    levels = Listen(1, {start, finish});
    EXPECT_LT(levels[0][0], 0.01);
    EXPECT_GT(levels[0][1], 0.05);
}

// Full steering with the brake at speed makes the tyres slip (grip below the car's "Tire Slip
// Amount" of 0.6): the squeal loops while they slip and stops once the car rolls straight.
TEST_F(CarSound, TheTyresSquealWhileTheySlip)
{
    const double squeal = 1680.0;
    EnterAndSettle({{"Play_Tire_Squeal", squeal, "Stop_Tire_Squeal"}});
    Hold({key_W});
    EXPECT_LT(Listen(120, {squeal}).back()[0], 0.01);
    Hold({key_A, key_S});
    double loudest = 0.0;
    for (const auto& frame : Listen(48, {squeal}))
        loudest = std::max(loudest, frame[0]);
    EXPECT_GT(loudest, 0.1);
    Hold({});
    EXPECT_LT(Listen(120, {squeal}).back()[0], 0.01);
}

// Where the level forbids wings (a catalogue with no current level allows none), opening them in
// the air plays the denied sound on the default object and leaves them closed: no open sound.
TEST_F(CarSound, WingsDeniedByTheLevelPlayTheDeniedSound)
{
    const double denied = 540.0;
    const double open = 1200.0;
    EnterAndSettle({{"Play_Wings_Denied", denied}, {"Play_Wings_Open", open}});
    Vo::AllLevelData levels;
    Hold({key_SPACE});
    Listen(9, {});
    Hold({key_E});
    const auto levelsHeard = Listen(3, {denied, open});
    EXPECT_FALSE(car->wings);
    EXPECT_GT(levelsHeard[0][0], 0.05);
    EXPECT_LT(levelsHeard[2][1], 0.01);
}

} // namespace
