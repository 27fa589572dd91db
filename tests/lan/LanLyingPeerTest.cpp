#include "online/LoudMultiplayerManager.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/lan/LanGameTree.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <optional>
#include <sched.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Peers that lie to a game racing campaign_1: about whose car a record moves, about how many
// senders they are, about where a discovery comes from; and floods. Every game and peer is on
// loopback; the forged sources live in a network namespace of the test's own, or are written
// into the headers by a raw socket.
namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ObjectPoint = ObjectDump::Point;

constexpr uint16_t SlowPort = 46702;
constexpr uint16_t RapidPort = 46703;
const std::string GameAddress = "127.0.5.1";

std::string PeerAddress(int index)
{
    return "127.0.7." + std::to_string(index + 1);
}

// The remote cars of a tree standing within half a unit of `at`.
size_t CarsAt(const ObjectDump::Tree& tree, const ObjectPoint& at)
{
    size_t count = 0;
    for (const ObjectDump::Object* car : tree.All("CarNetDummy"))
        count += car->at.DistanceTo(at) < 0.5;
    return count;
}

// Calls `step` 15 times a second, with the seconds since the start, until `done`.
template <typename Step> void Every15th(const std::atomic<bool>& done, Step step)
{
    const Clock::time_point start = Clock::now();
    for (int tick = 0; !done && tick < 15 * 300; ++tick)
    {
        step(std::chrono::duration<double>(Clock::now() - start).count(), tick);
        std::this_thread::sleep_until(start + (tick + 1) * 1000ms / 15);
    }
}

// Calls `slice(index)` every 5 ms for `span`, with the index of the slice, so that a peer keeps
// its own pace whatever a slice costs.
template <typename Slice> void EveryFiveMilliseconds(std::chrono::duration<double> span, Slice slice)
{
    const Clock::time_point start = Clock::now();
    for (int index = 0; Clock::now() - start < span; ++index)
    {
        slice(index);
        std::this_thread::sleep_until(start + (index + 1) * 5ms);
    }
}

// The newest of the car states a peer took and when, right after it read what waited, and the
// game's processor time then.
struct Newest
{
    uint32_t seqNum = 0;
    Clock::time_point at;
    double processor = -1;
};

// The car states a second between two readings: the game's pace, one state each fifth frame. A
// reading delayed by a busy machine comes late with the states the game sent meanwhile.
double StatesASecond(const Newest& from, const Newest& to)
{
    return (to.seqNum - from.seqNum) / std::chrono::duration<double>(to.at - from.at).count();
}

// Calls `slice` every 5 ms until the car states the game sends, the newest of which `newest`
// holds, have come at its pace of 12 a second for two seconds in a row, or until `deadline`. A
// game held to a pace whose loading or first drawings took longer than their frames' share of the
// wall clock runs ahead until it is back on time, and its timeouts pass faster than its peers'.
template <typename Slice> void UntilOnPace(Clock::time_point deadline, const Newest& newest, Slice slice)
{
    for (int onPace = 0; onPace < 2 && Clock::now() < deadline;)
    {
        const Newest from = newest;
        EveryFiveMilliseconds(1s, slice);
        onPace = std::fabs(StatesASecond(from, newest) - 12.0) <= 1.2 ? onPace + 1 : 0;
    }
}

// Ends the game whose process id is in `pidFile`.
void EndGame(const std::filesystem::path& pidFile)
{
    std::ifstream pid(pidFile);
    int id = 0;
    if (pid >> id && id > 0)
        ::kill(id, SIGTERM);
}

// Once the game keeps its pace, for 7 s: KIT streams object 5000 standing at (10, 20, 30). EVIL,
// announced in the level too, sends the same object id with the highest sequence number from
// (500, 500, 50) under "EVIL"; STRANGER, never announced, sends its own car; GREEDY sends 4 cars
// under each of the client ids 300-307 from one address; HONEST joins 3 s later. Once the race
// runs, a forger on KIT's own address, port and client id sends object 5000 with the highest
// sequence number, with one 1,000 ahead of KIT's, at 3.4e38 and with zero axes, all under "FRG".
// KIT's car stands where KIT says all along, EVIL's record makes EVIL's own car, the stranger's
// makes none, GREEDY gets exactly 4 cars and HONEST its one; no car stands anywhere else, and no
// position is NaN.
TEST(LanLyingPeer, ACarFollowsItsOwnSenderAndOneAddressGetsFourCars)
{
    const LanGameTree game("lan-liar", GameAddress, SlowPort, RapidPort);
    LanPeer kit(game, PeerAddress(0)), evil(game, PeerAddress(1)), stranger(game, PeerAddress(2)),
        greedy(game, PeerAddress(3)), honest(game, PeerAddress(4));
    const ObjectPoint kitAt{10, 20, 30}, evilAt{500, 500, 50}, strangerAt{-300, 0, 0}, honestAt{-10, 20, 30};
    const std::filesystem::path pidFile = game.tree.root / "game.pid";

    std::atomic<bool> done = false;
    bool raceRuns = false;
    int forged = 0;
    std::thread peers(
        [&]
        {
            // The cars come once the game keeps its pace: after loading it runs ahead to catch
            // up, and a car's 2 s without a state could pass before its peer's next one.
            Newest kitNewest;
            UntilOnPace(Clock::now() + 240s, kitNewest,
                        [&](int index)
                        {
                            if (index % 400 == 0)
                                kit.Announce(11);
                            Vo::LoudMultiplayer::RapidMessage states;
                            while (kit.ReceiveStates(states))
                                for (const Vo::LoudMultiplayer::ObjectData& record : states.objectdata())
                                    kitNewest.seqNum = std::max(kitNewest.seqNum, record.seqnum());
                            kitNewest.at = Clock::now();
                        });
            Every15th(done,
                      [&](double seconds, int tick)
                      {
                          if (seconds > 7.0)
                          {
                              done = true;
                              return;
                          }
                          if (tick % 8 == 0)
                          {
                              kit.Announce(11);
                              evil.Announce(66);
                              greedy.Announce(300);
                              if (seconds > 3.0)
                                  honest.Announce(77);
                          }
                          const uint32_t seqNum = tick + 1;
                          kit.SendState(11, 5000, seqNum, 10, 20, 30, "KIT");
                          evil.SendState(66, 5000, 0x7FFFFFFF, 500, 500, 50, "EVIL");
                          stranger.SendState(44, 6000, seqNum, -300, 0, 0, "STR");
                          for (int32_t clientId = 300; clientId < 308; ++clientId)
                              for (int car = 0; car < 4; ++car)
                                  greedy.SendState(clientId, 100 * clientId + car, seqNum,
                                                   200.0f + 4 * (clientId - 300) + car, 0, 0, "GRD");
                          if (seconds > 3.0)
                              honest.SendState(77, 9000, seqNum, -10, 20, 30, "HON");
                          // Car states come once the race runs: KIT's car stands by then.
                          Vo::LoudMultiplayer::RapidMessage states;
                          while (kit.ReceiveStates(states))
                              raceRuns = true;
                          if (!raceRuns)
                              return;
                          kit.SendState(11, 5000, 0x7FFFFFFF, 600, 600, 60, "FRG");
                          kit.SendState(11, 5000, seqNum + 1000, 650, 650, 60, "FRG");
                          kit.SendState(11, 5000, seqNum, 3.4e38f, 0, 0, "FRG");
                          Vo::LoudMultiplayer::ObjectData flat =
                              LanPeer::State(5000, seqNum, 700, 700, 70, "FRG");
                          for (Vo::LoudMultiplayer::Vec3* axis :
                               {flat.mutable_rightvec(), flat.mutable_forwardvec()})
                          {
                              axis->set_x(0);
                              axis->set_y(0);
                              axis->set_z(0);
                          }
                          kit.SendRecord(11, flat);
                          ++forged;
                      });
            EndGame(pidFile);
        });
    const OneLevelTree::Output out = game.Play("drive", "", 200000, 60, pidFile.string());
    done = true;
    peers.join();
    ASSERT_GT(forged, 15) << "the race never ran";

    const ObjectDump dump(out.out);
    ASSERT_FALSE(dump.trees.empty());
    int kitCame = -1, greedyCame = -1;
    for (const ObjectDump::Tree& tree : dump.trees)
    {
        SCOPED_TRACE(tree.frame);
        if (kitCame < 0 && CarsAt(tree, kitAt) == 1)
            kitCame = tree.frame;
        if (kitCame >= 0 && tree.frame > kitCame)
        {
            EXPECT_EQ(CarsAt(tree, kitAt), 1u) << "KIT's car was moved away";
        }
        EXPECT_EQ(CarsAt(tree, strangerAt), 0u) << "a car of an unannounced sender";
        size_t greedyCars = 0;
        for (const ObjectDump::Object* car : tree.All("CarNetDummy"))
        {
            const bool isGreedys = car->at.y > -1 && car->at.y < 1 && car->at.x > 199 && car->at.x < 233;
            greedyCars += isGreedys;
            EXPECT_TRUE(isGreedys || car->at.DistanceTo(kitAt) < 0.5 || car->at.DistanceTo(evilAt) < 0.5 ||
                        car->at.DistanceTo(honestAt) < 0.5)
                << "a car at (" << car->at.x << ", " << car->at.y << ", " << car->at.z << ")";
        }
        if (greedyCame < 0 && greedyCars > 0)
            greedyCame = tree.frame;
        if (greedyCame >= 0)
        {
            EXPECT_EQ(greedyCars, 4u) << "one address holds 4 cars";
        }
    }
    ASSERT_GE(kitCame, 0) << "KIT's car never came";
    ASSERT_GE(greedyCame, 0) << "GREEDY's cars never came";
    const ObjectDump::Tree& last = dump.trees.back();
    EXPECT_EQ(CarsAt(last, evilAt), 1u) << "EVIL's record makes EVIL's own car";
    EXPECT_EQ(CarsAt(last, honestAt), 1u) << "the honest peer got no car";
    EXPECT_EQ(out.out.find("shows initials [STR]"), std::string::npos);
    EXPECT_EQ(out.out.find("shows initials [FRG]"), std::string::npos);
    for (const char* nan : {"nan, ", "nan)"})
        EXPECT_EQ(out.out.find(nan), std::string::npos) << "a position is NaN";
}

// A network of the test's own, where 198.51.100.0/24 is this machine's too (reachable, bindable)
// without being the network of any interface: sources the game must treat as outside. Nothing
// sent there or anywhere else leaves the namespace. False where the test may not make one.
bool EnterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    return std::system("ip link set lo up && ip route add local 198.51.100.0/24 dev lo") == 0;
}

// Sixteen peers whose addresses lie outside every network of the machine announce themselves in
// the level, their discoveries' bodies agreeing with their sources; then sixteen peers on
// loopback, and a seventeenth once those are served. The game sends nothing outside; it sends its
// car states to the sixteen loopback peers, the seventeenth finding every place taken.
TEST(LanLyingPeer, DiscoveriesFromOutsideTheLocalNetworksAreRefused)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no network namespace of our own (needs root)";
    const LanGameTree game("lan-forged", GameAddress, SlowPort, RapidPort);
    std::vector<std::unique_ptr<LanPeer>> outside, inside;
    for (int index = 1; index <= 16; ++index)
        outside.push_back(std::make_unique<LanPeer>(game, "198.51.100." + std::to_string(index)));
    for (int index = 0; index < 17; ++index)
        inside.push_back(std::make_unique<LanPeer>(game, PeerAddress(index)));

    std::atomic<bool> done = false;
    std::vector<int> outsideGot(outside.size()), insideGot(inside.size());
    std::thread peers(
        [&]
        {
            Every15th(done,
                      [&](double seconds, int tick)
                      {
                          if (tick % 8 == 0)
                          {
                              for (size_t peer = 0; peer < outside.size(); ++peer)
                                  outside[peer]->Announce(500 + static_cast<int>(peer));
                              // The seventeenth comes once the game serves the sixteen: a game
                              // that binds its port while the others announce hears them in
                              // another order.
                              const bool sixteenServed = std::all_of(
                                  insideGot.begin(), insideGot.begin() + 16, [](int got) { return got > 0; });
                              for (size_t peer = 0; peer < inside.size(); ++peer)
                                  if (seconds > 1.0 && (peer < 16 || sixteenServed))
                                      inside[peer]->Announce(600 + static_cast<int>(peer));
                          }
                          Vo::LoudMultiplayer::RapidMessage states;
                          for (size_t peer = 0; peer < outside.size(); ++peer)
                              while (outside[peer]->ReceiveStates(states))
                                  ++outsideGot[peer];
                          for (size_t peer = 0; peer < inside.size(); ++peer)
                              while (inside[peer]->ReceiveStates(states))
                                  ++insideGot[peer];
                      });
        });
    const std::string keys = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt", 0);
    game.Play("drive", keys, 900, 60);
    done = true;
    peers.join();

    for (size_t peer = 0; peer < outside.size(); ++peer)
        EXPECT_EQ(outsideGot[peer], 0) << outside[peer]->address;
    for (size_t peer = 0; peer < 16; ++peer)
        EXPECT_GT(insideGot[peer], 15) << inside[peer]->address;
    EXPECT_EQ(insideGot[16], 0) << "a seventeenth client was served";
}

// Calls `datagram(n)` for each n that the clock has brought due since `start` at `perSecond`,
// counting in `sent`: a thread that waited for its turn sends what fell due meanwhile, so a flood
// keeps its rate on a busy machine.
template <typename Datagram>
void SendDue(Clock::time_point start, int perSecond, int& sent, Datagram datagram)
{
    const auto due =
        static_cast<int>(std::chrono::duration<double>(Clock::now() - start).count() * perSecond);
    for (; sent < due; ++sent)
        datagram(sent);
}

// The game's process id, 0 while it is not running: the game is the child of the `timeout` whose
// process id is in `pidFile`.
int GameProcessId(const std::filesystem::path& pidFile)
{
    int watcher = 0;
    std::ifstream(pidFile) >> watcher;
    int game = 0;
    if (watcher <= 0 || !(std::ifstream("/proc/" + std::to_string(watcher) + "/task/" +
                                        std::to_string(watcher) + "/children") >>
                          game))
        return 0;
    return game;
}

// The datagrams the kernel has dropped at the game's two sockets for want of room, from the
// drops column, the last, of /proc/net/udp; -1 where no socket of the game's is listed.
long DroppedAtTheGame()
{
    in_addr game{};
    ::inet_pton(AF_INET, GameAddress.c_str(), &game);
    std::ifstream table("/proc/net/udp");
    long dropped = -1;
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, field;
        fields >> slot >> local;
        const std::string at = local.substr(0, local.find(':'));
        const std::string port = local.substr(local.find(':') + 1);
        if (at.size() != 8 || std::stoul(at, nullptr, 16) != game.s_addr)
            continue;
        const unsigned long portNumber = std::stoul(port, nullptr, 16);
        if (portNumber != SlowPort && portNumber != RapidPort)
            continue;
        for (std::string next; fields >> next;)
            field = next;
        dropped = std::max(dropped, 0L) + std::stol(field);
    }
    return dropped;
}

// The game's line of /proc/PID/stat after its name: its state, then ten fields, then user and
// system time in clock ticks. Empty while it is not running, or once it died and waits to be
// reaped.
std::string GameStat(const std::filesystem::path& pidFile)
{
    const int game = GameProcessId(pidFile);
    if (game <= 0)
        return "";
    std::ifstream statFile("/proc/" + std::to_string(game) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');
    if (name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z' ||
        stat[name + 2] == 'X')
        return "";
    return stat.substr(name + 1);
}

// The processor time the game has used so far, in seconds, or -1 while it is not running.
double GameProcessorSeconds(const std::filesystem::path& pidFile)
{
    std::istringstream fields(GameStat(pidFile));
    std::string skipped;
    for (int field = 0; field < 11; ++field)
        fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The game's processor time a frame between two readings, in milliseconds: five frames a state.
double ProcessorMillisecondsAFrame(const Newest& from, const Newest& to)
{
    return 1000.0 * (to.processor - from.processor) / (5.0 * (to.seqNum - from.seqNum));
}

// 10,000 datagrams a second flood both ports of a game held to 60 frames a second: discoveries
// of another level, broken bytes, and full rapid messages from addresses that never announced
// themselves. OLD, racing since before the flood and announcing itself every 2 s as a game does,
// is sent every state of the game's car all through it, one state each fifth frame. LATE,
// announcing itself every 2 s from 1 s into the flood, is sent the car's states while the flood
// lasts. The flood runs 6 s, and on until LATE is heard (at most 30 s); the game, still running
// then, is ended after it and quits cleanly.
// What the flood costs the game is its processor time a frame against the 3 s before: a machine's
// load stretches the wall clock of both alike but not the game's work. Taking and dropping the
// datagrams costs some microseconds each, about a millisecond of a 16.7 ms frame; the flood may
// add no more than 4 ms, a quarter of the frame (the game's pace in states a second is printed).
TEST(LanLyingPeer, AFloodNeitherHidesAPeerNorSlowsAPacedGame)
{
    const LanGameTree game("lan-flood", GameAddress, SlowPort, RapidPort);
    LanPeer old(game, PeerAddress(0)), late(game, PeerAddress(1));
    std::vector<std::unique_ptr<LanPeer>> flooders;
    for (int index = 10; index < 34; ++index)
        flooders.push_back(std::make_unique<LanPeer>(game, PeerAddress(index)));

    Vo::LoudMultiplayer::RapidMessage full;
    full.set_clientid(3000);
    for (uint32_t id = 1; full.ByteSizeLong() < 3900; ++id)
    {
        Vo::LoudMultiplayer::ObjectData* record = full.add_objectdata();
        record->set_version(0);
        record->set_seqnum(1);
        record->set_objectid(id);
        record->set_blueprint("CarNetDummy");
    }
    const std::string fullBytes = full.SerializeAsString();
    const std::string broken = "\x08\x00\x10";
    // Three in four to the discovery port.
    auto flood = [&](int n)
    {
        LanPeer& from = *flooders[static_cast<size_t>(n) % flooders.size()];
        if (n % 4 == 3)
            from.SendRapid(n % 8 == 3 ? fullBytes : broken);
        else if (n % 2 == 0)
            from.Announce(4000 + n % 24, "Some Other Level");
        else
            from.SendSlow(broken);
    };

    const std::filesystem::path pidFile = game.tree.root / "game.pid";
    std::atomic<bool> done = false;
    Newest measured, floodStarts, floodEnds;
    std::vector<uint32_t> inFlood;
    int lateGot = 0, flooded = 0;
    double lateHeard = -1;
    bool aliveAfter = false;
    std::thread peers(
        [&]
        {
            Vo::LoudMultiplayer::RapidMessage states;
            Newest newest;
            Clock::time_point oldAnnounces = Clock::now();
            auto oldSlice = [&](std::vector<uint32_t>* keep)
            {
                if (Clock::now() >= oldAnnounces)
                {
                    old.Announce(11);
                    oldAnnounces += 2s;
                }
                while (old.ReceiveStates(states))
                    for (const Vo::LoudMultiplayer::ObjectData& record : states.objectdata())
                    {
                        newest.seqNum = std::max(newest.seqNum, record.seqnum());
                        if (keep)
                            keep->push_back(record.seqnum());
                    }
                newest.at = Clock::now();
                newest.processor = GameProcessorSeconds(pidFile);
            };
            const Clock::time_point deadline = Clock::now() + 240s;
            while (newest.seqNum == 0 && Clock::now() < deadline)
                EveryFiveMilliseconds(100ms, [&](int) { oldSlice(nullptr); });
            UntilOnPace(deadline, newest, [&](int) { oldSlice(nullptr); });
            measured = newest;
            EveryFiveMilliseconds(3s, [&](int) { oldSlice(nullptr); });
            floodStarts = newest;
            const Clock::time_point start = Clock::now();
            // From 1 s on, once the flood fills what it can.
            Clock::time_point lateAnnounces = start + 1s;
            auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
            for (int index = 0; seconds() < 6.0 || (lateGot == 0 && seconds() < 30.0); ++index)
            {
                // The peers go first: after this thread waited for its turn the flood sends a
                // burst that fills the game's socket, and peers behind it would meet nothing but
                // that.
                oldSlice(&inFlood);
                if (Clock::now() >= lateAnnounces)
                {
                    late.Announce(12);
                    lateAnnounces += 2s;
                }
                while (late.ReceiveStates(states))
                    if (lateGot++ == 0)
                        lateHeard = seconds();
                SendDue(start, 10000, flooded, flood);
                std::this_thread::sleep_until(start + (index + 1) * 5ms);
            }
            // What fell due while this thread waited for its turn after its last slice.
            SendDue(start, 10000, flooded, flood);
            floodEnds = newest;
            aliveAfter = GameProcessorSeconds(pidFile) >= 0;
            done = true;
            EndGame(pidFile);
        });
    // Without keys the car stays at the start and the race never ends. The run ends cleanly.
    game.Play("drive", "", 200000, 60, pidFile.string());
    peers.join();

    ASSERT_TRUE(done);
    ASSERT_TRUE(aliveAfter) << "the game was gone when the flood ended";
    ASSERT_GE(floodEnds.processor, 0.0) << "the game was gone at the flood's last reading";
    ASSERT_GT(measured.seqNum, 0u) << "no car states before the flood";
    const double flooding = std::chrono::duration<double>(floodEnds.at - floodStarts.at).count();
    EXPECT_GE(flooded, 60000) << "10,000 datagrams a second for at least 6 s";
    EXPECT_GT(lateGot, 0) << "the flood hid the peer that came during it";
    std::sort(inFlood.begin(), inFlood.end());
    inFlood.erase(std::unique(inFlood.begin(), inFlood.end()), inFlood.end());
    ASSERT_FALSE(inFlood.empty()) << "the flood hid the peer racing since before it";
    EXPECT_EQ(inFlood.size(), inFlood.back() - inFlood.front() + 1) << "car states went missing in the flood";
    ASSERT_GE(measured.processor, 0.0) << "the game's processor time could not be read";
    ASSERT_GT(floodStarts.seqNum, measured.seqNum);
    const double costBefore = ProcessorMillisecondsAFrame(measured, floodStarts);
    const double costDuring = ProcessorMillisecondsAFrame(floodStarts, floodEnds);
    EXPECT_LT(costDuring, costBefore + 4.0) << "milliseconds of the game's processor time a frame";
    std::printf(
        "[lan flood] %.2f car states a second and %.2f ms of processor time a frame before the flood, "
        "%.2f and %.2f in its %.1f s; the late peer heard after %.1f s\n",
        StatesASecond(measured, floodStarts), costBefore, StatesASecond(floodStarts, floodEnds), costDuring,
        flooding, lateHeard);
}

// What the kernel had dropped at the game's sockets once KIT had sent so many states.
struct DropReading
{
    uint32_t kitSent = 0;
    long dropped = 0;
};

// What the kernel dropped at the game's sockets while KIT sent its states after `from` up to
// `to`: each reading is taken right after KIT sent, so a drop among those states counts from the
// last reading at or before `from` to the first at or after `to` (the last reading of all for a
// `to` KIT never reached).
long DroppedBetween(const std::vector<DropReading>& readings, uint32_t from, uint32_t to)
{
    long before = readings.front().dropped;
    long after = readings.back().dropped;
    for (const DropReading& reading : readings)
    {
        if (reading.kitSent <= from)
            before = reading.dropped;
        if (reading.kitSent >= to)
        {
            after = reading.dropped;
            break;
        }
    }
    return after - before;
}

// The largest receive buffer a socket may ask for, net.core.rmem_max; 0 where it cannot be read.
long ReceiveBufferLimit()
{
    long limit = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> limit;
    return limit;
}

// Every other datagram empty, 10,000 a second over both ports for 6 s, against a game held to 60
// frames a second: the game reads on through it, KIT, racing since before the flood, keeps its
// one car all through, and LATE, announcing itself during the flood, is sent the game's car
// states within it. KIT's car stands at x = its state's number / 10, so that each tree tells which
// of KIT's states the game holds: a stretch without KIT's car, or with a car of KIT's made again,
// is allowed only where the kernel dropped some of the datagrams at the game's sockets while KIT
// sent the states between the two the trees around it show (a dropped state or announcement
// takes a car away whatever the game reads). Then the game, still running, is stopped while a
// burst of 2,000 small datagrams comes (as a busy machine holds it for a while), loses none of
// them, and is ended, quitting cleanly.
TEST(LanLyingPeer, EmptyDatagramsNeitherHideAPeerNorStarveACar)
{
    const LanGameTree game("lan-empty", GameAddress, SlowPort, RapidPort);
    LanPeer kit(game, PeerAddress(0)), late(game, PeerAddress(1));
    std::vector<std::unique_ptr<LanPeer>> flooders;
    for (int index = 10; index < 34; ++index)
        flooders.push_back(std::make_unique<LanPeer>(game, PeerAddress(index)));
    Vo::LoudMultiplayer::RapidMessage stranger;
    stranger.set_clientid(3000);
    *stranger.add_objectdata() = LanPeer::State(7000, 1, 0, 0, 0, "STR");
    const std::string strangerBytes = stranger.SerializeAsString();
    // A burst the game's sockets hold where the system lets them have the buffer they ask for.
    constexpr int Burst = 2000;
    const bool burstFits = ReceiveBufferLimit() >= Vo::LoudMultiplayerManager::ReceiveBufferBytes;

    const std::filesystem::path pidFile = game.tree.root / "game.pid";
    std::atomic<bool> done = false;
    bool raceRuns = false, aliveAfter = false, heldStill = false;
    int lateGot = 0, flooded = 0;
    std::vector<DropReading> readings;
    // What the kernel dropped at the game's sockets in the flood, and of the burst.
    long droppedBefore = -1, dropped = -1, droppedOfBurst = -1;
    std::thread peers(
        [&]
        {
            const Clock::time_point start = Clock::now();
            uint32_t kitSeq = 0;
            Newest kitNewest;
            Vo::LoudMultiplayer::RapidMessage states;
            // KIT announces itself every 2 s and streams its car 15 times a second, as a game does.
            auto kitSlice = [&](int index)
            {
                if (index % 400 == 0)
                    kit.Announce(11);
                const auto due =
                    static_cast<uint32_t>(std::chrono::duration<double>(Clock::now() - start).count() * 15.0);
                if (kitSeq < due)
                {
                    while (kitSeq < due)
                    {
                        ++kitSeq;
                        kit.SendState(11, 5000, kitSeq, kitSeq / 10.0f, 20, 30, "KIT");
                    }
                    readings.push_back({kitSeq, DroppedAtTheGame()});
                }
                while (kit.ReceiveStates(states))
                {
                    raceRuns = true;
                    for (const Vo::LoudMultiplayer::ObjectData& record : states.objectdata())
                        kitNewest.seqNum = std::max(kitNewest.seqNum, record.seqnum());
                }
                kitNewest.at = Clock::now();
            };
            for (const Clock::time_point deadline = start + 240s; !raceRuns && Clock::now() < deadline;)
                EveryFiveMilliseconds(100ms, kitSlice);
            UntilOnPace(start + 240s, kitNewest, kitSlice);
            droppedBefore = DroppedAtTheGame();
            EveryFiveMilliseconds(6s,
                                  [&](int index)
                                  {
                                      // 50 datagrams each 5 ms: empty, a discovery of another
                                      // level, empty, a stranger's car state.
                                      for (int n = 0; n < 50; ++n, ++flooded)
                                      {
                                          LanPeer& from = *flooders[flooded % flooders.size()];
                                          if (n % 4 == 0)
                                              from.SendSlow("");
                                          else if (n % 4 == 1)
                                              from.Announce(4000 + flooded % 24, "Some Other Level");
                                          else if (n % 4 == 2)
                                              from.SendRapid("");
                                          else
                                              from.SendRapid(strangerBytes);
                                      }
                                      // Right behind the burst, as if the flood never paused.
                                      kitSlice(index);
                                      // From 1 s on, once the flood fills what it can.
                                      if (index % 400 == 200)
                                          late.Announce(12);
                                      while (late.ReceiveStates(states))
                                          ++lateGot;
                                  });
            dropped = DroppedAtTheGame() - droppedBefore;
            aliveAfter = GameProcessorSeconds(pidFile) >= 0;
            // Four more of the game's states, 20 frames of 256 datagrams a port each: what waited
            // from the flood is read.
            const uint32_t flooding = kitNewest.seqNum;
            for (const Clock::time_point deadline = Clock::now() + 30s;
                 aliveAfter && burstFits && kitNewest.seqNum < flooding + 4 && Clock::now() < deadline;)
                EveryFiveMilliseconds(100ms, kitSlice);
            const int held = GameProcessId(pidFile);
            if (aliveAfter && burstFits && held > 0 && ::kill(held, SIGSTOP) == 0)
            {
                const Clock::time_point deadline = Clock::now() + 10s;
                while (!(heldStill = GameStat(pidFile).rfind(" T ", 0) == 0) && Clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                const long before = DroppedAtTheGame();
                for (int n = 0; n < Burst; ++n)
                    flooders[static_cast<size_t>(n) % flooders.size()]->SendRapid(strangerBytes);
                droppedOfBurst = DroppedAtTheGame() - before;
                ::kill(held, SIGCONT);
            }
            done = true;
            EndGame(pidFile);
        });
    const OneLevelTree::Output out = game.Play("drive", "", 200000, 60, pidFile.string());
    peers.join();

    ASSERT_TRUE(done);
    ASSERT_TRUE(raceRuns) << "the race never ran";
    ASSERT_TRUE(aliveAfter) << "the game was gone when the flood ended";
    EXPECT_GE(flooded, 45000);
    EXPECT_GT(lateGot, 0) << "the flood hid the peer that came during it";
    // A game that stops reading at the first empty datagram of a frame takes about two a frame
    // from each port: of the 60,000 its sockets keep their buffers' 2 x 3,840 and it reads about
    // 1,400, and the kernel drops over 80%. One that reads on loses only what comes while a busy
    // machine holds it longer than its buffers last, a quarter of the flood where the machine held
    // it for 2.3 s of the 6.
    ASSERT_GE(droppedBefore, 0) << "the game's sockets are not in /proc/net/udp";
    ASSERT_GE(dropped, 0) << "the game's sockets were gone when the flood ended";
    EXPECT_LT(2 * dropped, flooded) << "the kernel dropped " << dropped << " of " << flooded << " datagrams";
    if (burstFits)
    {
        EXPECT_TRUE(heldStill) << "the game was never seen stopped";
        EXPECT_EQ(droppedOfBurst, 0) << "of " << Burst << " datagrams that came while the game was stopped";
    }

    const ObjectDump dump(out.out);
    // The state of KIT's that each tree shows, none where KIT's car is missing.
    std::vector<std::optional<uint32_t>> shown;
    for (const ObjectDump::Tree& tree : dump.trees)
    {
        std::vector<const ObjectDump::Object*> kits;
        for (const ObjectDump::Object* car : tree.All("CarNetDummy"))
            if (std::fabs(car->at.y - 20) < 0.5 && std::fabs(car->at.z - 30) < 0.5)
                kits.push_back(car);
        EXPECT_LE(kits.size(), 1u) << "KIT has two cars at frame " << tree.frame;
        shown.push_back(kits.size() == 1
                            ? std::optional(static_cast<uint32_t>(std::lround(kits[0]->at.x * 10)))
                            : std::nullopt);
    }
    const auto came =
        std::find_if(shown.begin(), shown.end(), [](const auto& seq) { return seq.has_value(); });
    ASSERT_NE(came, shown.end()) << "KIT's car never came";
    ASSERT_FALSE(readings.empty());
    const std::vector<ObjectDump::Line> made = dump.Lines("[lan] remote car 5000 of client 11 ");
    ASSERT_FALSE(made.empty());
    size_t before = static_cast<size_t>(came - shown.begin());
    int excused = 0;
    // From each tree that shows KIT's car to the next one that does, or to the end.
    for (size_t after = before + 1; after <= shown.size(); ++after)
    {
        if (after < shown.size() && !shown[after])
            continue;
        const size_t from = dump.trees[before].start;
        const size_t to = after < shown.size() ? dump.trees[after].start : out.out.size();
        const bool missing = after > before + 1;
        const bool madeAgain =
            std::any_of(made.begin() + 1, made.end(),
                        [&](const ObjectDump::Line& line) { return line.start > from && line.start < to; });
        if (missing || madeAgain)
        {
            const uint32_t kitFrom = *shown[before];
            const uint32_t kitTo = after < shown.size() ? *shown[after] : UINT32_MAX;
            if (DroppedBetween(readings, kitFrom, kitTo) > 0)
                ++excused;
            else
                ADD_FAILURE() << "KIT's car was " << (missing ? "missing" : "made again") << " after frame "
                              << dump.trees[before].frame << " (KIT's state " << kitFrom
                              << "), while the kernel dropped nothing at the game's sockets";
        }
        before = after;
    }
    std::printf("[lan empty] the kernel dropped %ld of the flood's %d datagrams; KIT's car judged in %zu "
                "trees, %d stretches without it excused by drops\n",
                dropped, flooded, shown.size() - static_cast<size_t>(came - shown.begin()), excused);
}

// Sends `bytes` from `source`, port `sourcePort`, to the game's discovery port, through a raw
// socket that writes the headers itself: the kernel gives a socket bound to a broadcast address
// another source. False where the test may not open one (it needs root).
bool SendDiscoveryFrom(const std::string& source, uint16_t sourcePort, const LanGameTree& game,
                       const std::string& bytes)
{
    const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    if (raw < 0)
        return false;
    iphdr ip{};
    ip.version = 4;
    ip.ihl = 5;
    ip.ttl = 64;
    ip.protocol = IPPROTO_UDP;
    ip.saddr = inet_addr(source.c_str());
    ip.daddr = inet_addr(game.address.c_str());
    udphdr udp{};
    udp.source = htons(sourcePort);
    udp.dest = htons(game.slowPort);
    udp.len = htons(static_cast<uint16_t>(sizeof udp + bytes.size()));
    ip.tot_len = htons(static_cast<uint16_t>(sizeof ip + sizeof udp + bytes.size()));
    std::string packet(reinterpret_cast<const char*>(&ip), sizeof ip);
    packet.append(reinterpret_cast<const char*>(&udp), sizeof udp);
    packet += bytes;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = ip.daddr;
    const bool sent = ::sendto(raw, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                               sizeof to) == static_cast<ssize_t>(packet.size());
    ::close(raw);
    return sent;
}

// One discovery from a host the game never heard before buys it at most 5 s of car states, 15
// a second, where a peer announcing itself every 2 s gets every one; a discovery forged from the
// loopback network's own address or from its broadcast address buys nothing. The game is ended
// 12 s after the discoveries.
TEST(LanLyingPeer, OneForgedDiscoveryBuysAFewSecondsOfStates)
{
    const LanGameTree game("lan-forged-once", GameAddress, SlowPort, RapidPort);
    LanPeer watcher(game, PeerAddress(0)), once(game, PeerAddress(1));
    LanPeer network(game, "127.0.0.0"), broadcast(game, "127.255.255.255");

    const std::filesystem::path pidFile = game.tree.root / "game.pid";
    std::atomic<bool> done = false;
    std::vector<uint32_t> watched;
    int onceGot = 0, networkGot = 0, broadcastGot = 0;
    bool forged = false;
    std::thread peers(
        [&]
        {
            const Clock::time_point start = Clock::now();
            Vo::LoudMultiplayer::RapidMessage states;
            auto count = [&](LanPeer& peer, int& got)
            {
                while (peer.ReceiveStates(states))
                    got += states.objectdata_size();
            };
            Newest newest;
            auto watch = [&](int index)
            {
                if (index % 400 == 0)
                    watcher.Announce(11);
                while (watcher.ReceiveStates(states))
                    for (const Vo::LoudMultiplayer::ObjectData& record : states.objectdata())
                    {
                        watched.push_back(record.seqnum());
                        newest.seqNum = std::max(newest.seqNum, record.seqnum());
                    }
                newest.at = Clock::now();
                newest.processor = GameProcessorSeconds(pidFile);
            };
            for (const Clock::time_point deadline = start + 240s; watched.empty() && Clock::now() < deadline;)
                EveryFiveMilliseconds(100ms, watch);
            UntilOnPace(start + 240s, newest, watch);
            const size_t before = watched.size();
            once.Announce(21);
            forged =
                SendDiscoveryFrom(network.address, SlowPort, game, network.Discovery(22, game.level)) &&
                SendDiscoveryFrom(broadcast.address, SlowPort, game, broadcast.Discovery(23, game.level));
            EveryFiveMilliseconds(12s,
                                  [&](int index)
                                  {
                                      watch(index);
                                      count(once, onceGot);
                                      count(network, networkGot);
                                      count(broadcast, broadcastGot);
                                  });
            watched.erase(watched.begin(), watched.begin() + static_cast<std::ptrdiff_t>(before));
            done = true;
            EndGame(pidFile);
        });
    game.Play("drive", "", 200000, 60, pidFile.string());
    peers.join();

    ASSERT_TRUE(done);
    ASSERT_GE(watched.size(), 2u) << "the race sent no states";
    // Every state of the 12 s, none missing: the watcher's announcements keep it served.
    EXPECT_EQ(watched.size(), watched.back() - watched.front() + 1);
    std::printf("[lan forged] one discovery bought %d of the %zu car states of 12 s\n", onceGot,
                watched.size());
    EXPECT_GT(onceGot, 0) << "a fresh discovery is served";
    // A peer takes no state more than 75 numbers ahead of the last it took: about 6 s of states.
    EXPECT_LE(onceGot, 75 + 1) << "of " << watched.size() << " states in 12 s";
    if (!forged)
        GTEST_SKIP() << "no raw socket to forge the network's and broadcast sources with (needs root)";
    EXPECT_EQ(networkGot, 0);
    EXPECT_EQ(broadcastGot, 0);
}

} // namespace
