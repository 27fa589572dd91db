#pragma once
#include "LoudMultiplayer.pb.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "online/NetDummyComponent.h"
#include "online/UdpSocket.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Hx
{
class Level;
}

namespace Vo
{

class ProximityCarCooler;

// LAN play without a server: every copy announces itself and its level by broadcast every 2 s
// (and to the configured extra addresses); a copy in the same level becomes an interested
// client and, while a race runs, is sent this copy's car states 15 times a second. Received
// states drive remote-car dummies that vanish after 2 s of silence. It also runs the proximity
// coolers: the target indicator points at the nearest one, which cools or heats the car.
//
// Peers are outside input. Discoveries are taken only from the machine's own networks (never
// from a network or broadcast address) and the extra addresses, car states go only to the address
// a discovery came from, at this copy's own rapid-update port, and only while its discoveries
// keep coming; a discovery whose body names another address is dropped. Car states are taken
// only from addresses that announced themselves in this level, and a remote car follows only its
// own sender (address, port and client id). The interested clients and the remote cars are
// capped, per address and in all, and a remote car is made only from a vehicle's dummy
// blueprint, from records whose numbers are finite and within the world. Each socket yields at
// most a bounded number of datagrams a frame, so a flood neither stalls a frame nor hides a peer
// for long.
class LoudMultiplayerManager : public Hx::ISystem
{
public:
    static constexpr size_t BufferSize = 4096;
    static constexpr uint16_t DefaultDiscoveryPort = 64502;
    static constexpr uint16_t DefaultRapidUpdatePort = 64503;
    static constexpr float DiscoveryInterval = 2.0f;
    static constexpr float ClientTimeout = 15.0f;
    // Car states go only to a client heard within this time: long enough to miss one of its
    // announcements (every 2 s), short enough that one forged announcement buys few states.
    static constexpr float StatesWindow = 5.0f;
    static constexpr size_t MaxInterestedClients = 16;
    static constexpr size_t MaxRemoteCarsPerClient = 4;
    static constexpr size_t MaxRemoteCars = 32;
    static constexpr size_t MaxInitialsLength = 16;
    // The levels stand within a few thousand units of their origin. A remote car beyond this is
    // in no level, and near the float's limit its name tag's projection overflows to NaN.
    static constexpr float WorldLimit = 100000.0f;
    static constexpr int MaxDatagramsPerFrame = 256;
    // Each socket holds what 15 frames (a quarter second) read: 15 x 256 small datagrams, a car
    // state or an announcement (under 200 bytes) counting about 830 bytes with the system's
    // bookkeeping. That is 3.2 MB, asked as half, as the system doubles what it is asked. A game
    // held back that long by a busy machine then loses nothing of a flood its frames keep up with;
    // a longer buffer would only make what is read staler under one they cannot. Where the
    // system's limit is its usual 208 KB, it holds 512 of them, twice its default.
    static constexpr int ReceiveBufferBytes = 15 * MaxDatagramsPerFrame * 832 / 2;
    // A vehicle's remote car is its object file's blueprint with this ending.
    static constexpr const char* DummySuffix = "NetDummy";
    static constexpr int LanPartyAchievement = 48;

    struct ClientRecord
    {
        std::string address;
        // The return address of an extra address; empty for an interested client.
        std::string secondAddress;
        uint16_t portA = 0;
        uint16_t portB = 0;
        mutable float secondsSinceHeard = 0.0f;

        bool operator<(const ClientRecord& other) const;
    };

    LoudMultiplayerManager();
    ~LoudMultiplayerManager() override;
    LoudMultiplayerManager(const LoudMultiplayerManager&) = delete;
    LoudMultiplayerManager& operator=(const LoudMultiplayerManager&) = delete;

    static LoudMultiplayerManager* GetInstance() { return instance; }

    const char* VName() override { return "LoudMultiplayerManager"; }
    // Reads section "LoudMultiplayer".
    void VReadConfig(Hx::ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // "sendTo,returnTo;sendTo,returnTo": parsing ends at an empty entry or one without a comma.
    void LoadExtraAddresses(const std::string& text);

    void RegisterNetDummy(NetDummyComponent* dummy);
    void UnregisterNetDummy(NetDummyComponent* dummy);
    // Kept for the next rapid message only while a race runs.
    void QueueObjectData(const LoudMultiplayer::ObjectData& state);
    void OnRaceStart();
    void OnRaceFinish();

    // Coolers join while active; a cooler is listed at most once. The first one brings the
    // "TargetIndicator" object and the last one takes it away.
    static void AddCooler(ProximityCarCooler* cooler);
    static void RemoveCooler(ProximityCarCooler* cooler);
    static const std::vector<ProximityCarCooler*>& GetCoolers() { return coolers; }
    static const Hx::GameObjectHandle& GetIndicator() { return indicator; }

    // The per-frame steps, in VUpdate's order.
    void SendRapidUpdates();
    void ReceiveSlowMessage();
    void ReceiveRapidMessage();
    void RemoveUnheardFromInterestedClients(float dt);
    void FillDiscovery();
    void SendDiscovery();
    void UpdateCoolers(float dt);

    // Parses a whole datagram; false when it is broken or lacks a required field.
    static bool ParseDatagram(google::protobuf::MessageLite& message, const uint8_t* bytes, size_t size);
    // What one datagram from `source` (network byte order) does.
    void HandleSlowMessage(const LoudMultiplayer::SlowMessage& message, uint32_t source);
    // A rapid message that came from an interested client's address, from that port.
    void HandleRapidMessage(const LoudMultiplayer::RapidMessage& message, uint32_t source,
                            uint16_t sourcePort);
    // Offers the record to the dummies; a record none takes may make a remote car of the sender.
    void ProcessObjectData(const LoudMultiplayer::ObjectData& record,
                           const NetDummyComponent::Sender& sender);
    NetDummyComponent* CreateRemoteCar(const LoudMultiplayer::ObjectData& record,
                                       const NetDummyComponent::Sender& sender);
    // A discovery may come from here: the machine's own networks or an extra address.
    bool IsAcceptedSource(uint32_t source) const;
    bool IsInterestedClient(uint32_t source) const;
    static void StripRemoteCarComponents(Hx::GameObject* object);
    // The blueprint is some vehicle's dummy blueprint.
    static bool IsDummyBlueprint(const std::string& blueprint);
    // Every number finite, the position within the world, the axes those of a rotation, the
    // initials short.
    static bool IsUsableRecord(const LoudMultiplayer::ObjectData& record);

    bool IsDisabled() const { return disabled; }
    bool IsRaceRunning() const { return raceRunning; }
    int32_t GetClientId() const { return clientId; }
    void SetClientId(int32_t id) { clientId = id; }
    uint16_t GetDiscoveryPort() const { return discoveryPort; }
    uint16_t GetRapidUpdatePort() const { return rapidUpdatePort; }
    const std::set<ClientRecord>& GetInterestedClients() const { return interestedClients; }
    const std::set<ClientRecord>& GetExtraAddresses() const { return extraAddresses; }
    const std::vector<NetDummyComponent*>& GetDummies() const { return dummies; }
    const LoudMultiplayer::RapidMessage& GetOutgoingRapid() const { return outgoingRapid; }

    bool heatsAndCools = false;

private:
    static LoudMultiplayerManager* instance;
    static std::vector<ProximityCarCooler*> coolers;
    static Hx::GameObjectHandle indicator;

    uint8_t buffer[BufferSize] = {};
    uint16_t discoveryPort = DefaultDiscoveryPort;
    UdpSocket slowSocket;
    uint16_t rapidUpdatePort = DefaultRapidUpdatePort;
    UdpSocket rapidSocket;
    // Empty: every local address. A loopback address keeps the copy off the real network.
    std::string bindAddress;
    std::set<ClientRecord> interestedClients;
    std::set<ClientRecord> extraAddresses;
    float discoveryTimer = 0.0f;
    int32_t clientId = 0;
    LoudMultiplayer::SlowMessage outgoingSlow;
    LoudMultiplayer::RapidMessage outgoingRapid;
    LoudMultiplayer::RapidMessage incomingRapid;
    std::vector<NetDummyComponent*> dummies;
    // The level whose race is running: leaving it ends the race for LAN play.
    Hx::Level* raceLevel = nullptr;
    bool disabled = false;
    bool raceRunning = false;
};

} // namespace Vo
