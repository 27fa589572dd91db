#pragma once
#include "LoudMultiplayer.pb.h"
#include "online/UdpSocket.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/lan/LanConfig.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A game racing campaign_1 with LAN play on, bound to one loopback address at the given ports,
// and the scripted peers that talk to it, each on an address of its own.
class LanGameTree
{
public:
    LanGameTree(const std::string& name, const std::string& address, uint16_t slowPort, uint16_t rapidPort)
        : tree(name, "CampaignLevel", "one",
               OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                         "campaign_1")),
          address(address), slowPort(slowPort), rapidPort(rapidPort)
    {
        TurnLanOn(tree.root / "data" / "config" / "core_config.ini",
                  "[LoudMultiplayer]\nEnabled=true\nDiscoveryPort=" + std::to_string(slowPort) +
                      "\nRapidUpdatePort=" + std::to_string(rapidPort) + "\nBindAddress=" + address + "\n");

        // The level's record name, as the game announces it.
        const std::string set = ReadFile((tree.root / "data" / "LevelSets" / "one.xml").string());
        const size_t object = set.find("<Object name=\"", set.find("<Object name=\"") + 1);
        EXPECT_NE(object, std::string::npos);
        if (object != std::string::npos)
            level = set.substr(object + 14, set.find('"', object + 14) - object - 14);
    }

    // A run of `frames` frames held to `paced` frames a second (0: as fast as it goes), its keys
    // the recorded drive or none, printing its object tree every 10th frame. The game's process
    // id (that of its `timeout`) is written to `pidFile` when one is named, so that a test may
    // end a run it no longer needs (`timeout` passes the SIGTERM on, and the game quits as when
    // its window is closed). Either way the run must end cleanly.
    OneLevelTree::Output Play(const std::string& run, const std::string& keys, int frames, int paced,
                              const std::string& pidFile = "") const
    {
        namespace fs = std::filesystem;
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() + "' " +
            (paced > 0 ? "--paced " + std::to_string(paced) : std::string("--fixed-step")) +
            " --draw-every 60 --verbose --input '" + (folder / "keys.txt").string() + "' --frames " +
            std::to_string(frames) + " --dump-objects-every 10 >'" + (folder / "out.txt").string() + "' 2>'" +
            (folder / "err.txt").string() + "'" +
            (pidFile.empty() ? "" : " & echo $! >'" + pidFile + "'; wait $!");
        const int status = std::system(OnSmallScreen(game, folder.string()).c_str());
        OneLevelTree::Output output{ReadFile((folder / "out.txt").string()),
                                    ReadFile((folder / "err.txt").string()), folder / "home"};
        EXPECT_EQ(status, 0) << game << "\n" << output.err.substr(0, 4000);
        return output;
    }

    OneLevelTree tree;
    const std::string address;
    const uint16_t slowPort;
    const uint16_t rapidPort;
    std::string level;
};

// A scripted peer: a socket on each of the game's ports at an address of its own, speaking the
// game's schema. It never waits: a receive with nothing waiting returns at once.
class LanPeer
{
public:
    LanPeer(const LanGameTree& game, const std::string& address) : game(game), address(address)
    {
        EXPECT_TRUE(slow.Socket() && slow.Bind(game.slowPort, address)) << address;
        EXPECT_TRUE(rapid.Socket() && rapid.Bind(game.rapidPort, address)) << address;
    }

    // A discovery of the level naming this peer, as a game sends it.
    std::string Discovery(int32_t clientId, const std::string& level) const
    {
        Vo::LoudMultiplayer::SlowMessage message;
        message.set_version(0);
        message.set_clientid(clientId);
        message.mutable_discovery()->set_level(level);
        message.mutable_discovery()->set_ip(address);
        message.mutable_discovery()->set_slowport(htons(game.slowPort));
        message.mutable_discovery()->set_fastport(htons(game.rapidPort));
        return message.SerializeAsString();
    }
    void Announce(int32_t clientId, const std::string& level) { SendSlow(Discovery(clientId, level)); }
    void Announce(int32_t clientId) { Announce(clientId, game.level); }

    void SendSlow(const std::string& bytes)
    {
        slow.Send(bytes.data(), bytes.size(), game.address, game.slowPort);
    }
    void SendRapid(const std::string& bytes)
    {
        rapid.Send(bytes.data(), bytes.size(), game.address, game.rapidPort);
    }

    // A car's state as a game's controller fills it.
    static Vo::LoudMultiplayer::ObjectData State(uint32_t objectId, uint32_t seqNum, float x, float y,
                                                 float z, const std::string& initials)
    {
        Vo::LoudMultiplayer::ObjectData record;
        record.set_version(0);
        record.set_seqnum(seqNum);
        record.set_objectid(objectId);
        record.set_blueprint("CarNetDummy");
        record.mutable_position()->set_x(x);
        record.mutable_position()->set_y(y);
        record.mutable_position()->set_z(z);
        record.set_playerinitials(initials);
        return record;
    }

    // One car's state under this client id.
    void SendState(int32_t clientId, uint32_t objectId, uint32_t seqNum, float x, float y, float z,
                   const std::string& initials)
    {
        SendRecord(clientId, State(objectId, seqNum, x, y, z, initials));
    }
    void SendRecord(int32_t clientId, const Vo::LoudMultiplayer::ObjectData& record)
    {
        Vo::LoudMultiplayer::RapidMessage message;
        message.set_clientid(clientId);
        *message.add_objectdata() = record;
        SendRapid(message.SerializeAsString());
    }

    // The next car states the game sent here, if any.
    bool ReceiveStates(Vo::LoudMultiplayer::RapidMessage& message)
    {
        char buffer[8192];
        size_t size = sizeof buffer;
        uint32_t source = 0;
        return rapid.Receive(buffer, size, source) && message.ParseFromArray(buffer, static_cast<int>(size));
    }

    const LanGameTree& game;
    const std::string address;
    Vo::UdpSocket slow;
    Vo::UdpSocket rapid;
};
