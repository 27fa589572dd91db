#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"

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
        const std::filesystem::path config = tree.root / "data" / "config" / "core_config.ini";
        std::string text = ReadFile(config.string());
        const std::string off = "[LoudMultiplayer]\nEnabled=false\n";
        const size_t at = text.find(off);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(
                at, off.size(),
                "[LoudMultiplayer]\nEnabled=true\nDiscoveryPort=46502\nRapidUpdatePort=46503\nBindAddress=" +
                    self + "\nExtraAddresses=" + other + "," + self + "\n");
        std::filesystem::remove(config);
        std::ofstream(config) << text;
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

    // The run as OneLevelTree::Play makes it, but drawing every other frame: both games then go
    // at the speed of their drawing, alike, and keep nearly in step as two players' games do.
    OneLevelTree::Output Play(const std::string& keys, int frames, const std::string& picture) const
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
            (tree.root / "data").string() + "' --fixed-step --draw-every 2 --verbose --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) +
            " --dump-objects-every 10 --screenshot '" + (folder / "shot.png").string() + "' >'" +
            (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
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

// Two games on one machine race campaign_1 by the same recorded drive: "KIT" at 127.0.0.1 for
// 13 s, "ROX" at 127.0.0.2 starting 5 s late and quitting on the start line.
// Each shows the other's car, blue, with its initials, the second's moving smoothly; the second
// keeps its last frame with the first's car ahead (build/test-artifacts/lan_race.png). When the
// second quits, its car leaves the first game, which races on.
TEST(LanRace, TwoGamesOnOneMachineSeeEachOthersCars)
{
    const LanGame front("lan-front", "127.0.0.1", "127.0.0.2");
    const LanGame back("lan-back", "127.0.0.2", "127.0.0.1");
    front.SetInitials("drive", "KIT");
    back.SetInitials("drive", "ROX");
    const std::string path = TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt";
    const std::string frontKeys = ShiftedDrive(path, 0);
    // The second car leaves 5 s after "GO!", so that its last frame shows the first one driving
    // off down the opening straight: the two games run at their own speeds, so a car that both
    // drive away would stand wherever the games' clocks put it.
    const std::string backKeys = ShiftedDrive(path, 300);
    const int backFrames = 420;
    // The first game races on well past the second's end.
    const int frontFrames = 1100;

    OneLevelTree::Output frontOut, backOut;
    std::thread frontRun([&] { frontOut = front.Play(frontKeys, frontFrames, "lan_race_front"); });
    std::thread backRun([&] { backOut = back.Play(backKeys, backFrames, "lan_race"); });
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

    // The second game shows one remote car from soon after "GO!" to its end, in every tree once
    // it came, moving at most a car's top speed between the trees 10 frames apart.
    const auto backCars = RemoteCars(backDump, backDump.Lines("[level] race start on frame ").front().start);
    const ObjectDump::Point* last = nullptr;
    for (const auto& [frame, cars] : backCars)
    {
        ASSERT_LE(cars.size(), 1u) << frame;
        if (!last && cars.empty())
            continue;
        ASSERT_EQ(cars.size(), 1u) << "the first car vanished at frame " << frame;
        if (last)
        {
            EXPECT_LT(cars[0].DistanceTo(*last), 15.0) << "a jump at frame " << frame;
        }
        last = &cars[0];
    }
    ASSERT_FALSE(backCars.back().second.empty()) << "the first car is there at the second's end";
    const std::optional<ObjectDump::Point> backCar = backDump.trees.back().Car();
    if (backCar)
        std::printf("The first car is %.1f ahead of the second in its last frame.\n",
                    backCars.back().second[0].y - backCar->y);

    // In the first game, the second's car is there while it races and gone within 2 s (and a
    // tree) of its last sighting, for good: it quit.
    const auto frontCars = RemoteCars(frontDump, 0);
    int lastSeen = -1;
    for (const auto& [frame, cars] : frontCars)
    {
        if (!cars.empty())
            lastSeen = frame;
    }
    ASSERT_GE(lastSeen, 0) << "the second car never came";
    EXPECT_LT(lastSeen, frontCars.back().first - 300) << "the second car stayed after it quit";
}

} // namespace
