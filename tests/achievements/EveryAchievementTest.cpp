#include "tests/achievements/PlayBesideAPicture.h"
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/SeededSave.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/lan/LanConfig.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The value of a statistic in the save ("name="NAME" value="V"").
double SavedStatistic(const fs::path& home, const std::string& name)
{
    const std::string save = ReadFile(home / ".local/share/morwick/tarvic/userdata.xml");
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = save.find(key);
    return at == std::string::npos ? -1.0 : std::atof(save.c_str() + at + key.size());
}

// The frame of the last line of a recording.
int LastFrame(const std::string& keys)
{
    const size_t line = keys.rfind('\n', keys.size() - 2);
    return std::stoi(keys.substr(line == std::string::npos ? 0 : line + 1));
}

std::string Drive(const char* name, int go, int from = 0)
{
    return ShiftedDrive(std::string(TARVIC_SOURCE_DIR "/tests/data/e2e/") + name + ".txt", go - 282, from);
}

// The results page after a race: Right three times to "Accept" the initials, Enter, and Enter on
// "Continue"; the frame after.
int LeaveResults(std::string& keys, int end)
{
    for (int frame : {17, 27, 37})
        keys += MenuKeys::Press(end + frame, "key_RIGHT");
    keys += MenuKeys::Press(end + 47, "key_RETURN") + MenuKeys::Press(end + 137, "key_RETURN");
    return end + 140;
}

// The story from a fresh save's splash. The main menu earns the keyboard's "360 Gamepad,
// Please"; "Achievements", down its 31 rows to "Reset Achievements" and "Yes": "Impermanence"
// (and the keyboard's again, on a save wiped of it). Back, "Story" and "Yes" to the tutorial
// first (tutorial_1.txt: "Initiate"), the intro skipped with Y held, then the three campaign
// races: the first one's boosted drive (campaign_1_first_place.txt) finishes unwrecked, "Still
// Alive", ahead of the shipped table, "First!"; the outro, and the credits driven with gas held
// ("Made From Scratch"); back on the main menu a pad is plugged in: "Better Handling".
constexpr int StoryFrames = 23100;

std::string Story()
{
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = MenuKeys::PressAll(keys, 400, 20, {"key_DOWN", "key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 10, 6, std::vector<const char*>(31, "key_DOWN"));
    MenuKeys::PressAll(keys, frame, 8, {"key_RIGHT", "key_RETURN", "key_RETURN"});
    MenuKeys::PressAll(keys, 700, 20, {"key_BACK", "key_UP", "key_UP", "key_RETURN", "key_RETURN"});
    keys += Drive("tutorial_1", 1065);
    keys += "5300 key_Y\n5302\n5310 key_Y\n5430\n";
    int held = 5431;
    const struct
    {
        const char* drive;
        int go;
        int last;
    } races[] = {
        {"campaign_1_first_place", 5682, 3528}, {"campaign_2", 9443, 3300}, {"campaign_3", 12976, 4680}};
    for (const auto& race : races)
    {
        keys += Drive(race.drive, race.go, held);
        held = LeaveResults(keys, race.last + race.go - 282);
    }
    return keys + std::to_string(held + 200) + " key_W\n23050 xpad1_CONNECTED\n23060\n";
}

// From the splash: "Arcade", down the sets to "Challenges", its button, "Go" and the ghost page's
// "Local": the set's first level, the Wreck Gauntlet, "GO!" on frame 905.
constexpr int GauntletGo = 905;

std::string ToTheGauntlet()
{
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = MenuKeys::PressAll(keys, 400, 20,
                                   {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN",
                                    "key_DOWN", "key_RETURN", "key_RETURN"});
    MenuKeys::PressAll(keys, frame + 40, 20, {"key_RETURN"});
    return keys;
}

// The challenges from the splash: "Arcade", down the sets to "Challenges", its button, "Go" and
// the ghost page's "Local"; the set's four levels follow one another. "Wreck Gauntlet"
// (challenge_1.txt, then its results page), "Choochoo Chase" with the Commander: "Great Scott!",
// "Clockwork": "Outta Time"; the Gladiator's first attempt opens the wings ("Wings Deployed")
// and dives 62 below the road and climbs back ("Down, Not Out") before it falls out; the next
// attempt (challenge_4.txt) reaches the top of the CORE and finishes: "Homage".
constexpr int ChallengeFrames = 15100;

std::string Challenges()
{
    std::string keys = ToTheGauntlet();
    std::string drive = Drive("challenge_1", GauntletGo);
    keys += drive;
    int held = LeaveResults(keys, LastFrame(drive)) + 100;
    keys += MenuKeys::Press(held - 3, "key_RETURN");
    for (const auto& [name, go] : {std::pair{"challenge_2", 4623}, std::pair{"challenge_3", 7904}})
    {
        drive = Drive(name, go, held);
        keys += drive;
        held = LastFrame(drive) + 1;
    }
    keys += Drive("challenge_4_down_not_out", 10996, held);
    return keys + Drive("challenge_4", 12072, 10996 - 282 + 1100);
}

// From the splash: "Arcade", down the sets to "Campaign", its button, "Go" and the ghost page's
// "Local": the first campaign race, "GO!" on frame 765.
constexpr int CampaignGo = 765;

std::string ToTheFirstRace()
{
    std::string keys = MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_DOWN") +
                       MenuKeys::Press(420, "key_RETURN") + MenuKeys::DownToTheCampaign(428);
    MenuKeys::PressAll(keys, 440, 20, {"key_RETURN", "key_RETURN", "key_RETURN"});
    return keys;
}

// The story from the splash without the tutorial ("Story", "No", the intro skipped), its first
// two races driven to their results pages (campaign_1.txt, campaign_2.txt) and the third
// (campaign_3_ceiling.txt) boosted round the tube's side onto its ceiling: "Gravity? No Care.".
constexpr int CeilingFrames = 9264;

std::string StoryToTheCeiling()
{
    std::string keys = MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_RETURN") +
                       MenuKeys::Press(420, "key_DOWN") + MenuKeys::Press(440, "key_RETURN") +
                       "470 key_Y\n472\n480 key_Y\n600\n";
    int held = 601;
    for (const auto& [drive, go, last] :
         {std::tuple{"campaign_1", 852, 3528}, std::tuple{"campaign_2", 4613, 3300}})
    {
        keys += Drive(drive, go, held);
        held = LeaveResults(keys, last + go - 282);
    }
    return keys + Drive("campaign_3_ceiling", 8146, held);
}

// A data tree of the shipped content whose core_config turns LAN play on, bound to loopback
// address `self` and telling `other`, on ports no other test uses.
fs::path LanTree(const fs::path& root, const std::string& self, const std::string& other)
{
    const fs::path tree = root / ("lan-" + self);
    fs::create_directories(tree / "config");
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIC_SOURCE_DIR "/content"))
        if (entry.path().filename() != "config")
            fs::create_directory_symlink(entry.path(), tree / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIC_SOURCE_DIR "/content/config"))
        fs::copy_file(entry.path(), tree / "config" / entry.path().filename());
    TurnLanOn(tree / "config" / "core_config.ini",
              "[LoudMultiplayer]\nEnabled=true\nDiscoveryPort=46902\nRapidUpdatePort=46903\nBindAddress=" +
                  self + "\nExtraAddresses=" + other + "," + self + "\n");
    return tree;
}

// The first campaign race with a friend: two games on the LAN started together and held to 30
// frames a second, both driving the recorded race; the first discovery of the friend's game in
// the race earns "LAN Party". The races overlap for 40 s of the wall clock, so that one game
// starting late on a busy machine still meets the other.
constexpr int LanFrames = CampaignGo + 1200;

// The stunt park entered from the splash, and the recorded drive there.
std::string StuntPark(const char* drive, int longer = 0)
{
    return ToTheStuntPark(longer) + Drive(drive, StuntGo + 10 * longer);
}

// A fresh save's game on `keys` for `frames`, its log read at a frame a second, beside a second
// game on the same keys that keeps frame `pictureFrame` as PICTURE.png. The first game's save is
// in tree.root/run/home.
GameRun PlayBesideAPicture(const LinkedDataTree& tree, const std::string& keys, int frames, int pictureFrame,
                           const char* picture)
{
    return ::PlayBesideAPicture(HomeGame{.data = tree.root, .keys = keys, .frames = frames, .drawEvery = 60},
                                pictureFrame, picture);
}

// A fresh save: the main menu earns the keyboard's "360 Gamepad, Please", and the stunt park's
// five screens, smashed in one run, earn "Smash TV" with the fifth; the save counts the five as
// the most on one level. A second game on the same keys keeps the screens as the car comes up to
// them, four standing in their arc behind the first (smash_tv_screens).
TEST(EveryAchievement, TheStuntParksFiveScreensEarnSmashTvInOneRun)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::string keys = StuntPark("stunt_1_screens");
    const fs::path home = tree.root / "run" / "home";
    const GameRun run =
        PlayBesideAPicture(tree, keys, StuntGo + 1697 - 282, StuntGo + 258, "smash_tv_screens");

    EXPECT_TRUE(GameRun::InOrder(
        run.out, {"[level] entering MainMenuLevel", "[pop-up] kind 0: 360 Gamepad, Please",
                  "[level] StuntLevel loads Levels/stunt_1.xml",
                  "[level] race start on frame " + std::to_string(StuntGo), "[pop-up] kind 0: Smash TV"}));
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{29, 44}));
    EXPECT_EQ(SavedStatistic(home, "Screens Broken"), 5.0);
    EXPECT_EQ(SavedStatistic(home, "Most Screens Broken On One Level"), 5.0);
}

// A fresh save: the car driven straight on from the tunnel, boosted, runs down the chute to the
// door of the drum standing right of the start line, comes in through it and the drum's wall
// takes it round; more than 3 s of wall ride in that one trick earn "Wall Ride"
// (stunt_1_wall_ride.txt: the car passes the drum's axis on its floor on frame 660 of the level,
// so it is on the wall no sooner than that and earns it not before 3 s later less the frame or
// two of its ride pending).
// A second game on the same keys keeps the car mid-ride, high on the drum's wall (wall_ride_drum).
TEST(EveryAchievement, CirclingTheStuntParksDrumEarnsWallRide)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::string keys = StuntPark("stunt_1_wall_ride");
    const fs::path home = tree.root / "run" / "home";
    const int shift = StuntGo - 282;
    const GameRun run = PlayBesideAPicture(tree, keys, shift + 1080, shift + 740, "wall_ride_drum");

    EXPECT_TRUE(GameRun::InOrder(run.out, {"[level] StuntLevel loads Levels/stunt_1.xml",
                                           "[level] race start on frame " + std::to_string(StuntGo),
                                           "[pop-up] kind 0: Wall Ride"}));
    const std::string earned = "[achievement] 9 \"Wall Ride\" earned on frame ";
    const size_t at = run.out.find(earned);
    ASSERT_NE(at, std::string::npos);
    const int frame = std::atoi(run.out.c_str() + at + earned.size());
    EXPECT_GE(frame, shift + 660 + 180 - 3);
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    std::vector<int> saved = EarnedInSave(home);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<int>{9, 29}));
}

// The Wreck Gauntlet entered as the challenges are, boosted from its last slalom into the ramming
// lane beside the straight and head-on into the humvee driving down it out of the second garage
// (challenge_1_car_fu.txt): "I Know Car Fu" on the hit, its frame 3107 shifted to the menu's "GO!";
// the run ends a second after it, the gas still held.
constexpr int CarFuHit = GauntletGo + 3107 - 282;
constexpr int CarFuFrames = CarFuHit + 60;

std::string CarFu()
{
    return ToTheGauntlet() + Drive("challenge_1_car_fu", GauntletGo);
}

// A fresh save: the main menu earns the keyboard's "360 Gamepad, Please", and the ram earns "I
// Know Car Fu" on the frame the drive names; no wreck comes before it or in the second after it.
// A second game on the same keys stops 7 frames before the hit (car_fu_before_the_hit): the chase
// camera behind the boosting car in the lane between its walls, the humvee ahead coming out of the
// garage at the lane's end at it.
TEST(EveryAchievement, TheGauntletsHumveeRammedHeadOnEarnsCarFu)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::string keys = CarFu();
    const fs::path home = tree.root / "run" / "home";
    const GameRun run = PlayBesideAPicture(tree, keys, CarFuFrames, CarFuHit - 7, "car_fu_before_the_hit");

    EXPECT_TRUE(GameRun::InOrder(
        run.out, {"[level] entering MainMenuLevel", "[pop-up] kind 0: 360 Gamepad, Please",
                  "[level] ChallengeLevel loads Levels/challenge_1.xml",
                  "[level] race start on frame " + std::to_string(GauntletGo),
                  "[achievement] 24 \"I Know Car Fu\" earned on frame " + std::to_string(CarFuHit)}));
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{24, 29}));
}

// The stunt park's street light in the open knocked down, the park restarted from the pause page
// and the light knocked down again, 20 passes 808 frames apart; the run ends before the last
// pass's restart.
constexpr int StreetLightFrames = StuntGo + 19 * 808 + 600 - 282 - 5;

std::string StreetLights()
{
    std::string keys = StuntPark("stunt_1_streetlight");
    for (int pass = 1; pass < 20; ++pass)
        keys += Drive("stunt_1_streetlight", StuntGo + pass * 808);
    return keys;
}

// The 31 achievements the achievements page lists: those with a description.
const std::vector<int> Listed = {0,  1,  2,  3,  4,  7,  8,  9,  10, 13, 14, 15, 19, 20, 23, 24,
                                 25, 28, 29, 30, 31, 35, 37, 40, 41, 43, 44, 45, 46, 47, 48};

// A run's levels, LAN events, deaths and achievements: how far a failed run went.
std::string Milestones(const std::string& log)
{
    std::istringstream lines(log);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        for (const char* tag : {"[level]", "[lan]", "[car] death", "[achievement]"})
            if (line.rfind(tag, 0) == 0)
                kept += line + "\n";
    return kept;
}

std::string Earned(int achievement)
{
    return "[achievement] " + std::to_string(achievement) + " \"";
}

// The runs one after another on one fresh save, each from the splash; `earned`: the achievements
// each earns, in the order it earns them.
struct ChainRun
{
    const char* name;
    std::string keys;
    int frames;
    std::vector<int> earned;
};

// From the splash: "Arcade", over to "Vehicles" and down to the gold car, unlocked. Kept
// picture: every_achievement_gold_car.
constexpr int GoldCarShown = 700;

std::string ToTheGoldCar()
{
    std::string keys = MenuKeys::Taps(5, 330);
    const int frame = MenuKeys::PressAll(keys, 400, 20, {"key_DOWN", "key_RETURN"});
    MenuKeys::PressAll(keys, frame + 80, 20, {"key_RIGHT", "key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN"});
    return keys;
}

// Then Enter picks it, Backspace twice leads back to the main menu, "Arcade" (still focused),
// down the sets to "Campaign", its button, "Go" and "Local": the first campaign race with the
// gold car, gas held once "GO!" has come. Kept picture: every_achievement_gold_car_race.
constexpr int GoldCarRacing = 1500;

std::string RaceTheGoldCar()
{
    std::string keys = ToTheGoldCar();
    MenuKeys::PressAll(keys, 640, 20, {"key_RETURN", "key_BACK", "key_BACK"});
    keys += MenuKeys::Press(760, "key_RETURN") + MenuKeys::DownToTheCampaign(768);
    MenuKeys::PressAll(keys, 780, 20, {"key_RETURN", "key_RETURN", "key_RETURN"});
    return keys + "1330 key_UP\n";
}

// A fresh save earns by play every listed achievement, through the game from its splash with
// recorded keys and nothing written into the save: the story, the challenges, the overheats and
// the ceiling ride of campaign races, the stunt park's screens, street lights, wheelie, wrecks,
// drum wall and trick points, more than an hour of racing over them all, the Wreck Gauntlet's
// humvee rammed head-on, and a LAN race with a friend's game. The last of them brings the gold
// car, which the vehicles page then shows unlocked, and which is picked and raced.
TEST(EveryAchievement, AFreshSaveEarnsEveryOneByPlayAndRacesTheGoldCar)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const fs::path home = tree.root / "player" / "home";
    const ChainRun runs[] = {
        {"story", Story(), StoryFrames, {29, 35, 29, 31, 25, 13, 30, 28}},
        {"challenges", Challenges(), ChallengeFrames, {46, 47, 8, 19, 41, 40, 45}},
        // The first campaign race held still in its tunnel on reverse and boost until the car
        // overheats three times, then hard-reset (campaign_1_toasty.txt).
        {"toasty", ToTheFirstRace() + Drive("campaign_1_toasty", CampaignGo), 3183, {15, 3}},
        {"ceiling", StoryToTheCeiling(), CeilingFrames, {10}},
        // The five screens smashed one after another (stunt_1_screens.txt).
        {"screens", StuntPark("stunt_1_screens"), StuntGo + 1697 - 282, {44}},
        // A street light knocked down and the park restarted, 20 times (stunt_1_streetlight.txt).
        {"lights", StreetLights(), StreetLightFrames, {43}},
        // A trick held on the rear wheels over five seconds of wheelie by hops leaned back, the
        // boost pulling the stalled car on (stunt_1_wheelie.txt).
        {"wheelie", StuntPark("stunt_1_wheelie"), StuntGo + 900 - 282, {37}},
        // Ten wing dives into the park's ground (stunt_1_wreckless.txt).
        {"wrecks", StuntPark("stunt_1_wreckless"), StuntGo + 4982 - 282 + 1, {4}},
        // Round the stunt park's drum on its wall for more than 3 s (stunt_1_wall_ride.txt).
        {"wall ride", StuntPark("stunt_1_wall_ride"), StuntGo + 1080 - 282, {9}},
        // Twenty minutes of the stunt park twice, each a barrel-roll hop then 35 winged flights of
        // 14,600 points (stunt_1_points.txt); ten minutes that start with 54 hops
        // (stunt_1_tricks.txt), at whose end the save has counted more than an hour of racing.
        {"points", StuntPark("stunt_1_points", 2), 73500, {20, 2, 23, 1}},
        {"points-again", StuntPark("stunt_1_points", 2), 73500, {0}},
        {"tricks", StuntPark("stunt_1_tricks", 1), StuntGo + 10 + 36000 + 300, {14, 7}},
        // The Wreck Gauntlet's humvee rammed head-on (challenge_1_car_fu.txt).
        {"car-fu", CarFu(), CarFuFrames, {24}},
    };
    // Where each achievement came, run by run: build/test-artifacts/every_achievement_frames.txt.
    std::ofstream frames(fs::path(TARVIC_ARTIFACT_DIR) / "every_achievement_frames.txt");
    auto keepFrames = [&frames](const char* run, const std::string& out)
    {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[achievement] ", 0) == 0)
                frames << run << ": " << line.substr(14) << "\n";
    };
    auto play = [&](const ChainRun& run)
    {
        const GameRun played = Play(HomeGame{.data = tree.root,
                                             .home = home,
                                             .folder = tree.root / run.name,
                                             .keys = run.keys,
                                             .frames = run.frames,
                                             .drawEvery = 100000});
        std::vector<std::string> lines;
        for (int achievement : run.earned)
            lines.push_back(Earned(achievement));
        EXPECT_TRUE(GameRun::InOrder(played.out, lines)) << run.name << "\n" << Milestones(played.out);
        keepFrames(run.name, played.out);
    };
    for (const ChainRun& run : runs)
        play(run);

    // The friend's game, fresh, races beside the player's.
    const fs::path mine = LanTree(tree.root, "127.0.9.1", "127.0.9.2");
    const fs::path friends = LanTree(tree.root, "127.0.9.2", "127.0.9.1");
    const std::string race = ToTheFirstRace() + Drive("campaign_1", CampaignGo);
    auto lanRace = [&](const fs::path& data, const fs::path& player, const char* folder)
    {
        return Play(HomeGame{.data = data,
                             .home = player,
                             .folder = tree.root / folder,
                             .keys = race,
                             .frames = LanFrames,
                             .drawEvery = 60,
                             .paced = 30});
    };
    auto friendsRun = std::async(std::launch::async,
                                 [&] { return lanRace(friends, tree.root / "friend" / "home", "friend"); });
    const GameRun lan = lanRace(mine, home, "lan");
    friendsRun.get();
    // The friend's car may show before this game's "GO!", when the friend's game runs ahead.
    EXPECT_NE(lan.out.find("[lan] remote car"), std::string::npos) << Milestones(lan.out);
    EXPECT_TRUE(GameRun::InOrder(lan.out, {"[level] race start on frame", Earned(48)}))
        << Milestones(lan.out);
    keepFrames("lan", lan.out);

    // The last achievement brings the gold car, its banner popping up in that race.
    EXPECT_NE(lan.out.find("[pop-up] kind 2: Vuvarizerare"), std::string::npos) << Milestones(lan.out);
    std::vector<int> earned = EarnedInSave(home);
    std::sort(earned.begin(), earned.end());
    EXPECT_EQ(earned, Listed);
    EXPECT_NE(
        ReadFile(home / ".local/share/morwick/tarvic/userdata.xml").find("<String >Vuvarizerare</String>"),
        std::string::npos);

    const GameRun page = Play(HomeGame{.data = tree.root,
                                       .home = home,
                                       .folder = tree.root / "vehicles",
                                       .keys = ToTheGoldCar(),
                                       .frames = GoldCarShown,
                                       .picture = "every_achievement_gold_car",
                                       .screen = "1280x720"});
    EXPECT_TRUE(GameRun::InOrder(page.out, {"[menu] action 68", "[menu] action 81"}))
        << page.out.substr(0, 4000);
    const GameRun goldRace = Play(HomeGame{.data = tree.root,
                                           .home = home,
                                           .folder = tree.root / "gold-car",
                                           .keys = RaceTheGoldCar(),
                                           .frames = GoldCarRacing,
                                           .picture = "every_achievement_gold_car_race",
                                           .screen = "1280x720",
                                           .dumpEvery = GoldCarRacing});
    EXPECT_TRUE(GameRun::InOrder(goldRace.out, {"[menu] action 81", "[menu] action 98",
                                                "[level] CampaignLevel loads Levels/campaign_1.xml",
                                                "[level] race start on frame"}))
        << Milestones(goldRace.out);
    const size_t dump = goldRace.out.find("After frame " + std::to_string(GoldCarRacing) + ":");
    ASSERT_NE(dump, std::string::npos) << Milestones(goldRace.out);
    EXPECT_NE(goldRace.out.find("\"Car\" blueprint \"Car_Gold\"", dump), std::string::npos)
        << goldRace.out.substr(dump, 4000);
}

} // namespace
