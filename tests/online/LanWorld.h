#pragma once
#include "frontend/VehicleList.h"
#include "gamecore/GameEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IPlayerFeedback.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "online/LoudMultiplayerManager.h"
#include "online/NetDummyComponent.h"
#include "online/UdpSocket.h"
#include "online/WinsockManager.h"
#include "scripting/LuaState.h"
#include "tests/vehicle/CarSystems.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The game's systems, component types and blueprints, the vehicle list and the level catalogue
// at the first level, with a LAN manager bound to a loopback address of this test process and
// the peers that talk to it, each on a loopback address of its own. Peers are test sockets
// speaking the schema.
class LanWorld : public ::testing::Test
{
protected:
    static constexpr uint16_t SlowPort = 45602;
    static constexpr uint16_t RapidPort = 45603;

    struct Feedback : Vo::IPlayerFeedback
    {
        Feedback() { published = this; }
        ~Feedback() override { published = nullptr; }
        void AwardAchievement(int index) override { awarded.push_back(index); }
        void OnScreenSmashed() override {}
        void OnStreetlightBroken() override {}
        int GetRunScore() const override { return 0; }
        const RunCounters& GetRunCounters() const override { return counters; }
        void ShowPendingLevelUnlocks() override {}
        void ShowPendingVehicleUnlocks() override {}
        std::vector<int> awarded;
        RunCounters counters;
    };

    // A peer's two sockets on its own address at the game's ports.
    struct Peer
    {
        std::string address;
        Vo::UdpSocket slow;
        Vo::UdpSocket rapid;
    };

    // 127.X.Y.Z: X names the role, Y and Z this process, so side-by-side tests never share one.
    static std::string Loopback(int role)
    {
        const unsigned pid = static_cast<unsigned>(::getpid());
        return "127." + std::to_string(role) + "." + std::to_string((pid >> 8) & 255) + "." +
               std::to_string(pid & 255);
    }

    void SetUp() override
    {
        core = Hx::Core::Create();
        systems = std::make_unique<CarSystems>(*core, lua);
        vehicles.Load();
        levels.LoadLevelSets();
        levels.SetCurrentLevelSet(0);
        levels.SetCurrentLevelNumber(0);
        ASSERT_NE(levels.SetCurrentLevelData(), nullptr);
        levelName = levels.GetCurrentLevelData()->name;
        // The machine's networks, loopback among them, as the game lists them at start.
        winsock.CollectNetworkInterfaceData();
        Configure("");
    }

    void TearDown() override
    {
        if (manager)
            manager->VShutdown();
        systems->factory->DestroyAllGameObjects();
        manager.reset();
        core->ShutdownSystems();
        Hx::Core::Destroy();
        std::filesystem::remove_all(folder);
    }

    // A manager made anew from section "LoudMultiplayer" with these lines before the test's own.
    void Configure(const std::string& extraLines)
    {
        if (manager)
            manager->VShutdown();
        manager.reset();
        std::filesystem::create_directories(folder);
        // The first line of a key counts: the extra lines come first.
        std::ofstream(folder / "lan.ini")
            << "[LoudMultiplayer]\n"
            << extraLines << "\nEnabled=true\nDiscoveryPort=" << SlowPort << "\nRapidUpdatePort=" << RapidPort
            << "\nBindAddress=" << self << "\n";
        // Config names are relative to the data folder's config/; enough ".." reach the root.
        Hx::ConfigFile config(("../../../../../../../../../.." + (folder / "lan").string()).c_str());
        manager = std::make_unique<Vo::LoudMultiplayerManager>();
        manager->VReadConfig(config);
        manager->VInitialize();
    }

    std::unique_ptr<Peer> MakePeer(int role)
    {
        auto peer = std::make_unique<Peer>();
        peer->address = Loopback(role);
        EXPECT_TRUE(peer->slow.Socket() && peer->slow.Bind(SlowPort, peer->address));
        EXPECT_TRUE(peer->rapid.Socket() && peer->rapid.Bind(RapidPort, peer->address));
        return peer;
    }

    template <typename Message> void SendTo(Vo::UdpSocket& socket, const Message& message, uint16_t port)
    {
        std::string bytes;
        ASSERT_TRUE(message.SerializeToString(&bytes));
        ASSERT_TRUE(socket.Send(bytes.data(), bytes.size(), self, port));
    }

    static Vo::LoudMultiplayer::SlowMessage Discovery(int clientId, const std::string& level,
                                                      const std::string& ip)
    {
        Vo::LoudMultiplayer::SlowMessage message;
        message.set_version(0);
        message.set_clientid(clientId);
        message.mutable_discovery()->set_level(level);
        message.mutable_discovery()->set_ip(ip);
        message.mutable_discovery()->set_slowport(htons(SlowPort));
        message.mutable_discovery()->set_fastport(htons(RapidPort));
        return message;
    }

    // A peer's discovery, received by the manager.
    void Announce(Peer& peer, int clientId, const std::string& level)
    {
        SendTo(peer.slow, Discovery(clientId, level, peer.address), SlowPort);
        manager->ReceiveSlowMessage();
    }

    static Vo::LoudMultiplayer::ObjectData Record(uint32_t objectId, uint32_t seqNum,
                                                  const std::string& blueprint)
    {
        Vo::LoudMultiplayer::ObjectData record;
        record.set_version(0);
        record.set_seqnum(seqNum);
        record.set_objectid(objectId);
        if (!blueprint.empty())
            record.set_blueprint(blueprint);
        auto* position = record.mutable_position();
        position->set_x(1.0f);
        position->set_y(2.0f);
        position->set_z(3.0f);
        return record;
    }

    // Car states as the manager hears them from a peer: its address, its rapid port, a client id.
    static Vo::NetDummyComponent::Sender SenderAt(const std::string& address, int32_t clientId)
    {
        return {inet_addr(address.c_str()), RapidPort, clientId};
    }

    // The datagram waiting on the socket, or "" when none is.
    static std::string Waiting(Vo::UdpSocket& socket, uint32_t* source = nullptr)
    {
        std::vector<char> buffer(65536);
        size_t size = buffer.size();
        uint32_t from = 0;
        if (!socket.Receive(buffer.data(), size, from))
            return "";
        if (source)
            *source = from;
        return std::string(buffer.data(), size);
    }

    // Every object built from that blueprint, live or queued for deletion.
    int CountObjects(const std::string& blueprint) const
    {
        int count = 0;
        for (const auto& slot : systems->factory->GetObjectTable().GetSlots())
            count += slot.object && slot.object->GetBlueprintName() == blueprint;
        return count;
    }

    // A frame of the factory (which deletes the destroyed objects) and of the manager.
    void Frame(float dt)
    {
        manager->VUpdate(dt);
        systems->factory->VUpdate(dt);
    }

    Hx::Core* core = nullptr;
    Hx::LuaState lua;
    std::unique_ptr<CarSystems> systems;
    Vo::GameEventDispatcher events;
    Vo::VehicleList vehicles;
    Vo::AllLevelData levels;
    Feedback feedback;
    Vo::WinsockManager winsock;
    std::unique_ptr<Vo::LoudMultiplayerManager> manager;
    std::string levelName;
    const std::string self = Loopback(1);
    const Vo::NetDummyComponent::Sender kit = SenderAt(Loopback(2), 11);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvic-lan-" + std::to_string(::getpid()));
};
