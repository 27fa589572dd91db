#include "LoudMultiplayer.pb.h"
#include "online/UdpSocket.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/lan/LanGameTree.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vo::LoudMultiplayer;

constexpr uint16_t SlowPort = 46602;
constexpr uint16_t RapidPort = 46603;
const std::string Game = "127.0.5.1";
// Where the lies point: nothing of the game may reach it.
const std::string Victim = "127.0.6.1";

std::string PeerAddress(int index)
{
    return "127.0.7." + std::to_string(index + 1);
}

SlowMessage Discovery(int clientId, const std::string& ip, uint16_t slow, uint16_t fast)
{
    SlowMessage message;
    message.set_version(0);
    message.set_clientid(clientId);
    message.mutable_discovery()->set_level("Warm-up");
    message.mutable_discovery()->set_ip(ip);
    message.mutable_discovery()->set_slowport(htons(slow));
    message.mutable_discovery()->set_fastport(htons(fast));
    return message;
}

ObjectData Record(uint32_t objectId, const std::string& blueprint, float x)
{
    ObjectData record;
    record.set_version(0);
    record.set_seqnum(1);
    record.set_objectid(objectId);
    record.set_blueprint(blueprint);
    record.mutable_position()->set_x(x);
    record.mutable_position()->set_y(0.0f);
    record.mutable_position()->set_z(0.0f);
    return record;
}

// Every datagram the peer sends, in turns: lies about addresses and ports, floods of
// discoveries from many addresses, thousands of object ids, blueprints that are no dummies,
// NaN positions, oversized and truncated datagrams.
struct Datagram
{
    int from; // the peer address's index
    bool rapid;
    std::string bytes;
};

std::vector<Datagram> HostileDatagrams(const std::string& level)
{
    std::vector<Datagram> out;
    auto slow = [&](int from, SlowMessage message)
    {
        message.mutable_discovery()->set_level(level);
        out.push_back({from, false, message.SerializeAsString()});
    };
    slow(0, Discovery(900, Victim, SlowPort, RapidPort));
    slow(1, Discovery(901, "255.255.255.255", SlowPort, RapidPort));
    slow(2, Discovery(902, PeerAddress(2), SlowPort, 80));
    for (int flood = 0; flood < 48; ++flood)
        slow(flood % 24, Discovery(1000 + flood % 24, PeerAddress(flood % 24), SlowPort, RapidPort));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t id = 1;
    // Which 16 of the 24 addresses hold the client slots depends on where in the turn the game
    // starts listening, so every address sends dummies: some always come from a slot holder.
    for (const char* blueprint : {"EndTunnel", "Car", "CarGhost", "LevelSwitch", "CarNetDummy"})
        for (int batch = 0; batch < (std::strcmp(blueprint, "CarNetDummy") ? 8 : 24); ++batch)
        {
            RapidMessage message;
            message.set_clientid(2000 + batch);
            while (message.ByteSizeLong() < 3900)
                *message.add_objectdata() =
                    Record(id++, blueprint, std::strcmp(blueprint, "CarNetDummy") && batch % 2 ? nan : 10.0f);
            out.push_back({batch, true, message.SerializeAsString()});
        }
    RapidMessage big;
    big.set_clientid(3000);
    while (big.ByteSizeLong() <= 6000)
        *big.add_objectdata() = Record(id++, "CarNetDummy", 1.0f);
    const std::string oversized = big.SerializeAsString();
    out.push_back({3, true, oversized});
    out.push_back({3, true, oversized.substr(0, 1000)});
    out.push_back({4, false, std::string(5000, '\x0A')});
    out.push_back({4, false, "\x08\x00\x10"});
    return out;
}

// A game racing campaign_1 by its recorded drive while a peer on the loopback network sends it
// everything hostile it can think of, for the whole race. The game finishes its race, makes no
// object but the capped dummies, and sends nothing to the address the lies name.
TEST(LanHostilePeer, TheGameFinishesItsRaceAndObeysItsCaps)
{
    const LanGameTree game("lan-hostile", Game, SlowPort, RapidPort);
    const std::string& level = game.level;
    ASSERT_FALSE(level.empty());

    std::vector<std::unique_ptr<Vo::UdpSocket>> peers;
    for (int index = 0; index < 24; ++index)
        for (uint16_t port : {SlowPort, RapidPort})
        {
            peers.push_back(std::make_unique<Vo::UdpSocket>());
            ASSERT_TRUE(peers.back()->Socket() && peers.back()->Bind(port, PeerAddress(index)));
        }
    Vo::UdpSocket victimSlow, victimRapid;
    ASSERT_TRUE(victimSlow.Socket() && victimSlow.Bind(SlowPort, Victim));
    ASSERT_TRUE(victimRapid.Socket() && victimRapid.Bind(RapidPort, Victim));

    const std::vector<Datagram> datagrams = HostileDatagrams(level);
    std::atomic<bool> done = false;
    int sent = 0;
    // About 400 datagrams a second until the game ends, and never longer than its time-out.
    std::thread peer(
        [&]
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
            for (size_t turn = 0; !done && std::chrono::steady_clock::now() < until; ++turn)
            {
                const Datagram& datagram = datagrams[turn % datagrams.size()];
                Vo::UdpSocket& from = *peers[datagram.from * 2 + (datagram.rapid ? 1 : 0)];
                sent += from.Send(datagram.bytes.data(), datagram.bytes.size(), Game,
                                  datagram.rapid ? RapidPort : SlowPort);
                std::this_thread::sleep_for(std::chrono::microseconds(2500));
            }
        });
    const std::string keys = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt", 0);
    int frames = 0;
    std::string line;
    for (std::istringstream in(keys); std::getline(in, line);)
        frames = std::stoi(line.substr(0, line.find(' ')));
    const OneLevelTree::Output out = game.tree.Play({"drive", keys, frames, 30, ""});
    done = true;
    peer.join();
    EXPECT_GT(sent, 1000);

    const ObjectDump dump(out.out);
    EXPECT_FALSE(dump.Lines("[level] race time").empty()) << "the race did not finish";
    ASSERT_FALSE(dump.trees.empty());
    for (const ObjectDump::Tree& printed : dump.trees)
    {
        SCOPED_TRACE(printed.frame);
        EXPECT_LE(printed.All("CarNetDummy").size(), 32u);
        EXPECT_LE(printed.All("Car").size(), 1u);
        EXPECT_LE(printed.All("EndTunnel").size(), dump.trees.back().All("EndTunnel").size());
        EXPECT_TRUE(printed.All("CarGhost").empty());
    }
    EXPECT_FALSE(dump.Lines("[lan] remote car ").empty()) << "the dummies' own blueprint is still taken";

    char buffer[8192];
    uint32_t source = 0;
    size_t size = sizeof buffer;
    EXPECT_FALSE(victimSlow.Receive(buffer, size, source));
    size = sizeof buffer;
    EXPECT_FALSE(victimRapid.Receive(buffer, size, source));
}

} // namespace
