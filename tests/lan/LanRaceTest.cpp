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
    // speed): two games started together then race side by side, as two players' games do,
    // though a busy machine may hold one back. Only every 60th frame (enough for the eye to adapt
    // to the light), the picture's (the one after frame `shotAt`) and the last are drawn, so that
    // drawing on a busy machine holds neither game back.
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
            " --dump-objects-every 4 --screenshot-at " + std::to_string(shotAt) + " --screenshot '" +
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

using Point = ObjectDump::Point;

// How far a shown car may stray from the other game's path, and seem to go back along it. The
// game shows a remote car on the straight between the last two states it took, 5 of the
// sender's frames apart (it blends from one to the next and never runs ahead), and the path
// joins trees 4 frames apart. A straight across a stretch of length L that turns by an angle a
// strays from it by at most L/2 sin(a/2). At the car's top speed of 40, 5 frames are 3.3 units
// and 4 are 2.7; a turn of 30 degrees in them (landing from campaign_1's jumps, at most 4 high,
// turns the car by 19: a fall of sqrt(2 * 25 * 4) = 14 against 40 forward) gives 0.43 and 0.35,
// under 0.8 together. Where along the path a point lies is as uncertain as how far off it is.
constexpr double Tolerance = 1.0;

// Where a game's own car went from its race start on: a point for each tree, and how far along
// the path each lies.
struct Path
{
    explicit Path(const ObjectDump& dump)
    {
        const std::string prefix = "[level] race start on frame ";
        const std::vector<ObjectDump::Line> start = dump.Lines(prefix);
        const int from = start.empty() ? 0 : std::stoi(start[0].text.substr(prefix.size()));
        for (const ObjectDump::Tree& tree : dump.trees)
            if (tree.frame >= from && tree.Car())
            {
                along.push_back(points.empty() ? 0.0 : along.back() + tree.Car()->DistanceTo(points.back()));
                frames.push_back(tree.frame);
                points.push_back(*tree.Car());
            }
    }

    // How far along the path its first spot at or after `from` within Tolerance of `at` lies;
    // none when no such spot is.
    std::optional<double> PlaceOf(const Point& at, double from) const
    {
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            if (along[i + 1] < from)
                continue;
            const Point& a = points[i];
            const Point& b = points[i + 1];
            const double length = along[i + 1] - along[i];
            double t = 0.0;
            if (length > 0.0)
                t = std::clamp(
                    ((at.x - a.x) * (b.x - a.x) + (at.y - a.y) * (b.y - a.y) + (at.z - a.z) * (b.z - a.z)) /
                        (length * length),
                    std::max(0.0, (from - along[i]) / length), 1.0);
            const Point spot{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
            if (at.DistanceTo(spot) <= Tolerance)
                return along[i] + length * t;
        }
        return std::nullopt;
    }

    // How far the car had come by that frame of its game.
    double PlaceAt(int frame) const
    {
        double place = 0.0;
        for (size_t i = 0; i < frames.size() && frames[i] <= frame; ++i)
            place = along[i];
        return place;
    }

    std::vector<int> frames;
    std::vector<Point> points;
    std::vector<double> along;
};

// The other car as a tree showed it, and how far along the other game's path.
struct Shown
{
    int frame = 0;
    Point at;
    double place = 0.0;
};

// The other car in each tree of `dump` from the first that shows it to the last: one at most,
// in every tree between, on the other game's `path` and never going back along it.
std::vector<Shown> Follow(const ObjectDump& dump, const Path& path)
{
    std::vector<Shown> shown;
    bool gone = false;
    for (const ObjectDump::Tree& tree : dump.trees)
    {
        const std::vector<const ObjectDump::Object*> cars = tree.All("CarNetDummy");
        if (cars.size() > 1 || (gone && !cars.empty()))
        {
            ADD_FAILURE() << (gone ? "the other car vanished and came back at frame "
                                   : "two other cars at frame ")
                          << tree.frame;
            return shown;
        }
        if (cars.empty())
        {
            gone = !shown.empty();
            continue;
        }
        const std::optional<double> place =
            path.PlaceOf(cars[0]->at, shown.empty() ? 0.0 : shown.back().place - Tolerance);
        if (!place)
        {
            ADD_FAILURE() << "the other car "
                          << (path.PlaceOf(cars[0]->at, 0.0) ? "went back" : "strayed from its path")
                          << " at frame " << tree.frame;
            return shown;
        }
        shown.push_back({tree.frame, cars[0]->at, *place});
    }
    return shown;
}

// Two games on one machine race campaign_1 by the same recorded drive, side by side in time:
// "KIT" at 127.0.0.1 sets off at "GO!", "ROX" at 127.0.0.2 two thirds of a second later. Each
// shows the other's car, blue, with its initials, along the other's own path all the way; the
// second keeps a picture from just after the start with the first's car ahead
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
    // Long enough to see the first car go even when a busy machine held the first game back by
    // several seconds.
    const int backFrames = frontFrames + 600;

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

    // Each game shows the other car along the path the other game's own trees give its car, never
    // going back; the two games' frame numbers are not compared, as a busy machine may hold one
    // game back.
    const Path frontPath(frontDump);
    const Path backPath(backDump);
    const std::vector<Shown> inFront = Follow(frontDump, backPath);
    const std::vector<Shown> inBack = Follow(backDump, frontPath);
    // The ends are judged only of cars that followed their paths.
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(inFront.empty()) << "the second car never came";
    ASSERT_FALSE(inBack.empty()) << "the first car never came";
    EXPECT_EQ(inFront.back().frame, frontFrames) << "the second car left the first game";

    // The first game quit when its last state reached the second: in the first tree from which
    // its car stood still.
    size_t quit = inBack.size() - 1;
    while (quit > 0 && inBack[quit - 1].at.DistanceTo(inBack.back().at) < 0.01)
        --quit;
    // Each game showed the other car less than a second behind to the end: the second game the
    // first's last state, at most 5 frames before it quit; the first, at its end (the second's
    // `quit`, give or take a tree), a state of the second at most two sends (10 frames) old.
    EXPECT_GE(inBack.back().place, frontPath.PlaceAt(frontFrames - 60)) << "the first car lagged";
    EXPECT_GE(inFront.back().place, backPath.PlaceAt(inBack[quit].frame - 60)) << "the second car lagged";
    // And the first car went within 2 s of that, for good.
    EXPECT_LE(inBack.back().frame - inBack[quit].frame, 120) << "the first car stayed after it quit";
    EXPECT_LT(inBack.back().frame, backDump.trees.back().frame) << "the first car never went";
}

} // namespace
