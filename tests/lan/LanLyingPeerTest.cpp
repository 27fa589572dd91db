#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/lan/LanGameTree.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sched.h>
#include <thread>
#include <vector>

// Peers that lie to a game racing campaign_1: about whose car a record moves, about how many
// senders they are, about where a discovery comes from; and a flood. Every game and peer is on
// loopback; the forged sources live in a network namespace of the test's own.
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

// KIT streams object 5000 standing at (10, 20, 30). EVIL, announced in the level too, sends the
// same object id with the highest sequence number from (500, 500, 50) under "EVIL"; STRANGER,
// never announced, sends its own car; GREEDY sends 4 cars under each of the client ids 300-307
// from one address; HONEST joins 3 s later. KIT's car stands where KIT says all along, EVIL's
// record makes EVIL's own car, the stranger's makes none, GREEDY gets 4 cars and HONEST its one.
TEST(LanLyingPeer, ACarFollowsItsOwnSenderAndOneAddressGetsFourCars)
{
    const LanGameTree game("lan-liar", GameAddress, SlowPort, RapidPort);
    LanPeer kit(game, PeerAddress(0)), evil(game, PeerAddress(1)), stranger(game, PeerAddress(2)),
        greedy(game, PeerAddress(3)), honest(game, PeerAddress(4));
    const ObjectPoint kitAt{10, 20, 30}, evilAt{500, 500, 50}, strangerAt{-300, 0, 0}, honestAt{-10, 20, 30};

    std::atomic<bool> done = false;
    std::thread peers(
        [&]
        {
            Every15th(done,
                      [&](double seconds, int tick)
                      {
                          if (tick % 8 == 0)
                          {
                              kit.Announce(11);
                              evil.Announce(66);
                              greedy.Announce(300);
                              if (seconds > 3.0)
                                  honest.Announce(77);
                          }
                          kit.SendState(11, 5000, tick + 1, 10, 20, 30, "KIT");
                          evil.SendState(66, 5000, 0x7FFFFFFF, 500, 500, 50, "EVIL");
                          stranger.SendState(44, 6000, tick + 1, -300, 0, 0, "STR");
                          for (int32_t clientId = 300; clientId < 308; ++clientId)
                              for (int car = 0; car < 4; ++car)
                                  greedy.SendState(clientId, 100 * clientId + car, tick + 1,
                                                   200.0f + 4 * (clientId - 300) + car, 0, 0, "GRD");
                          if (seconds > 3.0)
                              honest.SendState(77, 9000, tick + 1, -10, 20, 30, "HON");
                      });
        });
    const OneLevelTree::Output out = game.Play("drive", "", 600, 60);
    done = true;
    peers.join();

    const ObjectDump dump(out.out);
    ASSERT_FALSE(dump.trees.empty());
    int kitCame = -1;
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
            greedyCars += car->at.y > -1 && car->at.y < 1 && car->at.x > 199 && car->at.x < 233;
        EXPECT_LE(greedyCars, 4u) << "one address took more than 4 cars";
    }
    ASSERT_GE(kitCame, 0) << "KIT's car never came";
    const ObjectDump::Tree& last = dump.trees.back();
    EXPECT_EQ(CarsAt(last, evilAt), 1u) << "EVIL's record makes EVIL's own car";
    EXPECT_EQ(CarsAt(last, honestAt), 1u) << "the honest peer got no car";
    EXPECT_EQ(out.out.find("shows initials [STR]"), std::string::npos);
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
// the level, their discoveries' bodies agreeing with their sources; then seventeen peers on
// loopback. The game sends nothing outside; it sends its car states to sixteen of the loopback
// peers, the seventeenth finding every place taken.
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
                              for (size_t peer = 0; peer < inside.size(); ++peer)
                                  if (seconds > 1.0 + (peer == 16 ? 1.0 : 0.0))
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

// A peer that starts announcing itself while 10,000 datagrams a second flood both ports is
// heard within the flood's 4 s, and the game keeps at least half its frame rate: the rate at
// which its car's states (one each 1/15 s of game time) reach an old peer, over 3 s before the
// flood and the 4 s of it, in the same run. The game runs unpaced and is ended once measured.
TEST(LanLyingPeer, AFloodNeitherHidesAPeerNorHalvesTheFrameRate)
{
    const LanGameTree game("lan-flood", GameAddress, SlowPort, RapidPort);
    LanPeer old(game, PeerAddress(0)), late(game, PeerAddress(1));
    std::vector<std::unique_ptr<LanPeer>> flooders;
    for (int index = 10; index < 34; ++index)
        flooders.push_back(std::make_unique<LanPeer>(game, PeerAddress(index)));

    // From the flood addresses: discoveries of another level, broken bytes, and full rapid
    // messages from addresses that never announced themselves.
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

    const std::filesystem::path pidFile = game.tree.root / "game.pid";
    std::atomic<bool> done = false;
    uint32_t seqBefore = 0, seqAtFlood = 0, seqAfter = 0;
    double before = 0, during = 0;
    int lateGot = 0, flooded = 0;
    std::thread peers(
        [&]
        {
            const Clock::time_point deadline = Clock::now() + 240s;
            Vo::LoudMultiplayer::RapidMessage states;
            uint32_t newest = 0;
            auto drain = [&]
            {
                while (old.ReceiveStates(states))
                    for (const Vo::LoudMultiplayer::ObjectData& record : states.objectdata())
                        newest = std::max(newest, record.seqnum());
            };
            auto waitFor = [&](std::chrono::duration<double> span, bool flood)
            {
                const Clock::time_point start = Clock::now();
                for (int slice = 0; Clock::now() - start < span; ++slice)
                {
                    // Every 2 s, as a game announces itself.
                    if (slice % 200 == 0)
                        old.Announce(11);
                    if (flood)
                    {
                        if (slice % 200 == 0)
                            late.Announce(12);
                        // 100 datagrams each 10 ms, three in four to the discovery port.
                        for (int n = 0; n < 100; ++n, ++flooded)
                        {
                            LanPeer& from = *flooders[flooded % flooders.size()];
                            if (n % 4 == 3)
                                from.SendRapid(n % 8 == 3 ? fullBytes : broken);
                            else if (n % 2 == 0)
                                from.Announce(4000 + flooded % 24, "Some Other Level");
                            else
                                from.SendSlow(broken);
                        }
                        while (late.ReceiveStates(states))
                            ++lateGot;
                    }
                    drain();
                    std::this_thread::sleep_until(start + (slice + 1) * 10ms);
                }
                return std::chrono::duration<double>(Clock::now() - start).count();
            };
            // Until the race sends states, then 3 s of measure, then 4 s of flood.
            while (newest == 0 && Clock::now() < deadline)
                waitFor(100ms, false);
            seqBefore = newest;
            before = waitFor(3s, false);
            seqAtFlood = newest;
            during = waitFor(4s, true);
            seqAfter = newest;
            done = true;
            std::ifstream pid(pidFile);
            int id = 0;
            if (pid >> id && id > 0)
                ::kill(id, SIGTERM);
        });
    // Without keys the car stays at the start and the race never ends.
    game.Play("drive", "", 200000, 0, pidFile.string());
    peers.join();

    ASSERT_TRUE(done);
    ASSERT_GT(seqAtFlood, seqBefore) << "no car states before the flood";
    EXPECT_GE(flooded, 30000);
    EXPECT_GT(lateGot, 0) << "the flood hid the peer that came during it";
    const double rateBefore = (seqAtFlood - seqBefore) / before;
    const double rateDuring = (seqAfter - seqAtFlood) / during;
    EXPECT_GE(rateDuring, 0.5 * rateBefore)
        << rateBefore * 4 << " frames a second before the flood, " << rateDuring * 4 << " during it";
    std::printf("[lan flood] about %.0f frames a second before the flood, %.0f during it\n", rateBefore * 4,
                rateDuring * 4);
}

} // namespace
