#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SeededSave.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The 31 achievements the achievements page lists: those with a description.
const std::vector<int> Listed = {0,  1,  2,  3,  4,  7,  8,  9,  10, 13, 14, 15, 19, 20, 23, 24,
                                 25, 28, 29, 30, 31, 35, 37, 40, 41, 43, 44, 45, 46, 47, 48};
constexpr int SelfTermination = 3;
constexpr const char* GoldCar = "Vuvarizerare";
constexpr const char* UnlockPopUp = "[pop-up] kind 2: Vuvarizerare";

// The home of the run `run` in the tree, its save the game's default one with these
// achievements earned.
void SeedRun(const OneLevelTree& tree, const std::string& run, const std::vector<int>& earned)
{
    std::vector<std::pair<int, std::string>> named;
    for (int id : earned)
        named.emplace_back(id, "earned");
    SeedSave(tree.root / run / "home", named);
}

std::string SavedVehicles(const OneLevelTree::Output& run)
{
    const std::string save = ReadFile(run.home / ".local/share/morwick/tarvic/userdata.xml");
    const size_t from = save.find("<UnlockedVehicles");
    const size_t to = save.find("</UnlockedVehicles>", from);
    return from == std::string::npos ? "" : save.substr(from, to == std::string::npos ? 0 : to - from);
}

size_t Count(const std::string& log, const std::string& line)
{
    return GameRun::Count(log, line);
}

OneLevelTree CampaignTree(const std::string& name)
{
    return OneLevelTree(name, "MainMenuLevel", "one",
                        OneLevelTree::SetWithOnly(
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
}

// A save that holds every listed achievement but not the gold car (earned before the reward
// existed) has it unlocked on the main menu, where its banner pops up once; the next start
// finds it unlocked and raises nothing. Kept picture: reward_unlock_main_menu.
TEST(RewardCar, AFullSaveUnlocksTheGoldCarOnTheMainMenuOnce)
{
    const OneLevelTree tree = CampaignTree("reward-full");
    SeedRun(tree, "first", Listed);
    // A start left on the main menu, untouched.
    auto idle = [&tree](const char* run, int frames, const char* picture, const char* screen)
    {
        return tree.Play({.run = run,
                          .keys = "",
                          .frames = frames,
                          .dumpEvery = 0,
                          .picture = picture,
                          .screen = screen,
                          .drawEvery = 0});
    };
    const OneLevelTree::Output first = idle("first", 90, "reward_unlock_main_menu", "1280x720");
    EXPECT_EQ(Count(first.out, UnlockPopUp), 1u) << first.out.substr(0, 6000);
    EXPECT_NE(SavedVehicles(first).find(GoldCar), std::string::npos) << SavedVehicles(first);

    const fs::path again = tree.root / "again" / "home";
    fs::create_directories(again);
    fs::copy(first.home, again, fs::copy_options::recursive);
    const OneLevelTree::Output second = idle("again", 300, "", "320x240");
    EXPECT_NE(second.out.find("[level] entering MainMenuLevel"), std::string::npos);
    EXPECT_EQ(Count(second.out, UnlockPopUp), 0u);
    EXPECT_NE(SavedVehicles(second).find(GoldCar), std::string::npos);
}

// The object tree printed after that frame.
std::string TreeAfter(const std::string& log, int frame)
{
    const size_t tree = log.find("After frame " + std::to_string(frame) + ":");
    if (tree == std::string::npos)
        return "";
    const size_t next = log.find("After frame ", tree + 1);
    return log.substr(tree, next == std::string::npos ? std::string::npos : next - tree);
}

// The drive of a save one achievement short of the reward. From the main menu: "Arcade", over
// to "Go" and "Local": the campaign's first race. A hard reset (Backspace) there earns
// "Self-Termination", the last one; its banner, then the gold car's, pop up in the race. The
// pause page's "Main Menu" and "Yes" lead back to the main menu, which raises nothing more and
// opens the level select again over it; "Vehicles", down to the gold car, Enter picks it, and
// Backspace twice closes the pages over the scene, where the gold car now stands; "Arcade",
// "Go" and "Local" race it behind the ghosts.
struct RewardDrive
{
    std::string keys;
    int unlockSeen = 0;
    int menuSeen = 0;
    int raceSeen = 0;
};

RewardDrive MakeRewardDrive()
{
    RewardDrive drive;
    std::string& keys = drive.keys;
    // "GO!" on frame 645.
    int frame = MenuKeys::PressAll(keys, 120, 20, {"key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 100, 20, {"key_RIGHT", "key_RIGHT", "key_RETURN"});
    MenuKeys::PressAll(keys, frame + 40, 20, {"key_RETURN"});
    MenuKeys::PressAll(keys, 700, 20, {"key_BACK"});
    // The achievement's banner stands 3.3 s, then the car's.
    drive.unlockSeen = 960;
    frame = MenuKeys::PressAll(keys, 1000, 20, {"key_ESCAPE"});
    frame = MenuKeys::PressAll(keys, frame + 20, 10, std::vector<const char*>(6, "key_DOWN"));
    frame = MenuKeys::PressAll(keys, frame, 30, {"key_RETURN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 120, 20, {"key_RIGHT", "key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 40, 20,
                               {"key_DOWN", "key_DOWN", "key_RETURN", "key_BACK", "key_BACK"});
    drive.menuSeen = frame + 60;
    frame = MenuKeys::PressAll(keys, drive.menuSeen + 20, 20, {"key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 100, 20, {"key_RIGHT", "key_RIGHT", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 40, 20, {"key_RETURN"});
    // "GO!" comes about 265 frames on; gas is held from a second later, once the ghosts have
    // pulled away from the car they start inside.
    keys += std::to_string(frame + 330) + " key_UP\n";
    drive.raceSeen = frame + 460;
    return drive;
}

// A save one achievement short: the last one earned in a race brings the gold car, whose
// banner pops up once, there; back on the main menu it can be picked, stands on show and
// races. Kept pictures: reward_unlock_in_race, reward_gold_car_menu, reward_gold_car_race.
TEST(RewardCar, TheLastAchievementEarnedInARaceBringsTheGoldCarToPickAndRace)
{
    const OneLevelTree tree = CampaignTree("reward-race");
    std::vector<int> oneShort;
    for (int id : Listed)
        if (id != SelfTermination)
            oneShort.push_back(id);
    const RewardDrive drive = MakeRewardDrive();
    const struct
    {
        const char* picture;
        int frames;
    } runs[] = {{"reward_unlock_in_race", drive.unlockSeen},
                {"reward_gold_car_menu", drive.menuSeen},
                {"reward_gold_car_race", drive.raceSeen}};
    std::vector<std::future<OneLevelTree::Output>> played;
    for (const auto& run : runs)
    {
        SeedRun(tree, run.picture, oneShort);
        played.push_back(std::async(std::launch::async,
                                    [&tree, &drive, run]
                                    {
                                        return tree.Play({.run = run.picture,
                                                          .keys = drive.keys,
                                                          .frames = run.frames,
                                                          .dumpEvery = run.frames,
                                                          .picture = run.picture,
                                                          .screen = "1280x720",
                                                          .drawEvery = 0});
                                    }));
    }
    const OneLevelTree::Output inRace = played[0].get();
    const OneLevelTree::Output onMenu = played[1].get();
    const OneLevelTree::Output racing = played[2].get();

    EXPECT_TRUE(GameRun::InOrder(inRace.out, {"[level] race start on frame", "[car] death, cause 1",
                                              "[pop-up] kind 0: Self-Termination", UnlockPopUp}))
        << inRace.out.substr(0, 6000);
    EXPECT_NE(SavedVehicles(inRace).find(GoldCar), std::string::npos);

    EXPECT_EQ(Count(onMenu.out, UnlockPopUp), 1u) << "raised once, in the race";
    EXPECT_EQ(Count(onMenu.out, "[level] entering MainMenuLevel"), 2u);
    EXPECT_TRUE(
        GameRun::InOrder(onMenu.out, {UnlockPopUp, "[level] entering MainMenuLevel", "[menu] action 81",
                                      "[menu] action 98", "[menu] action 11", "[menu] action 11"}));
    const std::string menuTree = TreeAfter(onMenu.out, drive.menuSeen);
    EXPECT_NE(menuTree.find("\"cardummy\" blueprint \"CarDummy_Gold\""), std::string::npos) << menuTree;
    EXPECT_NE(menuTree.find("\"cardummyfly\" blueprint \"CarDummyFly_Gold\""), std::string::npos);

    EXPECT_EQ(Count(racing.out, UnlockPopUp), 1u);
    const std::string raceTree = TreeAfter(racing.out, drive.raceSeen);
    EXPECT_NE(raceTree.find("\"Car\" blueprint \"Car_Gold\""), std::string::npos) << raceTree.substr(0, 4000);
}

} // namespace
