#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/lan/LanConfig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// One game of a LAN race: its own data tree whose core_config turns LAN play on, bound to its
// own loopback address and telling the other game's.
struct LanGame
{
    LanGame(const std::string& name, const std::string& self, const std::string& other)
        : tree(name, "CampaignLevel", "one",
               OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                         "campaign_1"))
    {
        TurnLanOn(
            tree.root / "data" / "config" / "core_config.ini",
            "[LoudMultiplayer]\nEnabled=true\nDiscoveryPort=46502\nRapidUpdatePort=46503\nBindAddress=" +
                self + "\nExtraAddresses=" + other + "," + self + "\n");
    }

    // The save of the run's player, under these initials.
    void SetInitials(const std::string& run, const std::string& initials) const
    {
        std::string save = ReadFile(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml");
        const std::string aaa = "<String name=\"username\">AAA</String>";
        save.replace(save.find(aaa), aaa.size(), "<String name=\"username\">" + initials + "</String>");
        const std::filesystem::path folder =
            tree.root / run / "home" / ".local" / "share" / "morwick" / "tarvic";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "userdata.xml") << save;
    }

    // The run as OneLevelTree::Play makes it, held to 30 frames a second of the wall clock (half
    // speed, which a machine busy with other tests still holds): two games started together
    // then stay in step frame for frame, as two players' games do. Only every 60th
    // frame (enough for the eye to adapt to the light), the picture's (the one after frame
    // `shotAt`) and the last are drawn, so that drawing on a busy machine holds neither game
    // back.
    OneLevelTree::Output Play(const std::string& keys, int frames, int shotAt,
                              const std::string& picture) const
    {
        namespace fs = std::filesystem;
        const fs::path folder = tree.root / "drive";
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const fs::path kept = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        fs::remove(kept);
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 400 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() + "' --paced 30 --draw-every 60 --verbose --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) +
            " --dump-objects-every 10 --screenshot-at " + std::to_string(shotAt) + " --screenshot '" +
            (folder / "shot.png").string() + "' >'" + (folder / "out.txt").string() + "' 2>'" +
            (folder / "err.txt").string() + "'";
        const int status = std::system(OnSmallScreen(game, folder.string()).c_str());
        OneLevelTree::Output output{ReadFile((folder / "out.txt").string()),
                                    ReadFile((folder / "err.txt").string()), folder / "home"};
        EXPECT_EQ(status, 0) << game << "\n" << output.err.substr(0, 4000);
        EXPECT_TRUE(fs::exists(folder / "shot.png"));
        if (fs::exists(folder / "shot.png"))
            fs::copy_file(folder / "shot.png", kept, fs::copy_options::overwrite_existing);
        return output;
    }

    OneLevelTree tree;
};

// The remote cars of each printed tree, from the first tree after `from` in the log.
std::vector<std::pair<int, std::vector<ObjectDump::Point>>> RemoteCars(const ObjectDump& dump, size_t from)
{
    std::vector<std::pair<int, std::vector<ObjectDump::Point>>> found;
    for (const ObjectDump::Tree& tree : dump.trees)
    {
        if (tree.start < from)
            continue;
        std::vector<ObjectDump::Point> cars;
        for (const ObjectDump::Object* car : tree.All("CarNetDummy"))
            cars.push_back(car->at);
        found.emplace_back(tree.frame, cars);
    }
    return found;
}

// From `from` on, the remote car of each tree moves at most a car's top speed between trees 10
// frames apart, and once it came it stays until `until` (the frame its game quit, or the end).
// (Before "GO!" the other game parks its car above the intro car and then sets it on the start,
// a jump of its own.)
void ExpectSmooth(const std::vector<std::pair<int, std::vector<ObjectDump::Point>>>& cars, int from,
                  int until)
{
    const ObjectDump::Point* last = nullptr;
    for (const auto& [frame, seen] : cars)
    {
        if (frame < from)
            continue;
        if (frame > until)
            break;
        ASSERT_LE(seen.size(), 1u) << frame;
        if (!last && seen.empty())
            continue;
        ASSERT_EQ(seen.size(), 1u) << "the other car vanished at frame " << frame;
        if (last)
        {
            EXPECT_LT(seen[0].DistanceTo(*last), 15.0) << "a jump at frame " << frame;
        }
        last = &seen[0];
    }
    EXPECT_NE(last, nullptr) << "the other car never came";
}

// Two games on one machine race campaign_1 by the same recorded drive, side by side in time:
// "KIT" at 127.0.0.1 sets off at "GO!", "ROX" at 127.0.0.2 two thirds of a second later. Each
// shows the other's car, blue, with its initials, moving smoothly all the way; the second keeps
// a picture from just after the start with the first's car ahead
// (build/test-artifacts/lan_race.png). The first quits 20 s into the race; its car leaves the
// second game within 2 s, and the second races on.
TEST(LanRace, TwoGamesOnOneMachineRaceEachOther)
{
    const LanGame front("lan-front", "127.0.0.1", "127.0.0.2");
    const LanGame back("lan-back", "127.0.0.2", "127.0.0.1");
    front.SetInitials("drive", "KIT");
    back.SetInitials("drive", "ROX");
    const std::string path = TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt";
    const int late = 40;
    const int frontFrames = 1500;
    const int backFrames = frontFrames + 300;

    OneLevelTree::Output frontOut, backOut;
    std::thread frontRun(
        [&] { frontOut = front.Play(ShiftedDrive(path, 0), frontFrames, 370, "lan_race_front"); });
    std::thread backRun([&] { backOut = back.Play(ShiftedDrive(path, late), backFrames, 370, "lan_race"); });
    frontRun.join();
    backRun.join();

    const ObjectDump frontDump(frontOut.out);
    const ObjectDump backDump(backOut.out);
    for (const ObjectDump* dump : {&frontDump, &backDump})
    {
        ASSERT_FALSE(dump->Lines("[level] race start on frame ").empty());
        ASSERT_FALSE(dump->Lines("[lan] remote car ").empty()) << "no remote car made";
    }
    EXPECT_NE(backOut.out.find("shows initials [KIT]"), std::string::npos);
    EXPECT_NE(frontOut.out.find("shows initials [ROX]"), std::string::npos);

    // Both raced: 20 s after "GO!" each car is well down the track.
    for (const ObjectDump* dump : {&frontDump, &backDump})
    {
        const ObjectDump::Tree* start = dump->At(300);
        const ObjectDump::Tree* end = dump->At(frontFrames);
        ASSERT_TRUE(start && end && start->Car() && end->Car());
        EXPECT_GT(end->Car()->DistanceTo(*start->Car()), 200.0);
    }

    ExpectSmooth(RemoteCars(frontDump, 0), 300, frontFrames);
    ExpectSmooth(RemoteCars(backDump, 0), 300, frontFrames);

    // In the second game the first car is gone within 2 s (and a tree) of its game's end, for
    // good.
    int lastSeen = -1;
    for (const auto& [frame, cars] : RemoteCars(backDump, 0))
    {
        if (!cars.empty())
            lastSeen = frame;
    }
    EXPECT_GE(lastSeen, frontFrames - 10) << "the first car left before its game quit";
    EXPECT_LE(lastSeen, frontFrames + 120 + 10) << "the first car stayed after it quit";
}

} // namespace
