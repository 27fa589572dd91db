// A LAN car state as the game sends it, one car's record a datagram, from one copy of the game
// to another over loopback (two addresses of this machine, at a port the system gives out):
// the LAN manager's whole path beside the same path written bare with protobuf and POSIX
// sockets, with the same record, the same kind of socket and the checks a bare receiver needs.
// - Hexmoor_CarState: the car's net controller fills its record from the car's transform and
//   queues it; the sending manager encodes its rapid message into its buffer and sends it to its
//   interested client; the receiving manager reads until nothing waits, parses what came from an
//   interested client's address, checks the record and hands it to the remote car's dummy.
// - Protobuf_CarState: the record filled from the same kind of transform into a kept message,
//   encoded into a buffer and sent; read until nothing waits, parsed when it came from the
//   sender's address, taken with its required fields present and the sender's port and client
//   id, its numbers checked finite, and applied to the remote car's target place and turn as
//   the dummy applies it.
// The record's number stays 1 on both sides, so that every record is applied (the game's count
// wraps at 65,536, and a dummy ignores records older than its last). Then what one hostile
// datagram costs: a full rapid message of records the manager parses and drops. Then the game's
// frame rate, unthrottled, in the first campaign level's race with and without a flood of 10,000
// datagrams a second at both LAN ports from a thread of its own (RaceFrameUnderFlood).
#include "LoudMultiplayer.pb.h"
#include "PeerRatioReporter.h"
#include "Silence.h"
#include "frontend/MenuManager_.h"
#include "game/RegisterLevelTypes.h"
#include "gamecore/GameEventDispatcher.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/BaseLevel.h"
#include "online/LoudMultiplayerManager.h"
#include "online/NetControllerComponent.h"
#include "online/NetDummyComponent.h"
#include "online/UdpSocket.h"
#include "online/WinsockManager.h"
#include "scripting/LuaState.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include "tests/vehicle/CarSystems.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

using namespace Vo::LoudMultiplayer;

const char* const SenderAddress = "127.0.0.1";
const char* const ReceiverAddress = "127.0.0.2";
constexpr int32_t SenderId = 1;
constexpr int32_t ReceiverId = 2;

sockaddr_in Endpoint(const char* address, uint16_t port)
{
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    inet_pton(AF_INET, address, &endpoint.sin_addr);
    return endpoint;
}

// A non-blocking UDP socket on the address at the port (0: one the system picks); -1 when it
// cannot bind.
int BoundSocket(const char* address, uint16_t port)
{
    const int handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const sockaddr_in local = Endpoint(address, port);
    if (handle >= 0 && ::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        ::fcntl(handle, F_SETFL, O_NONBLOCK) == 0)
        return handle;
    if (handle >= 0)
        ::close(handle);
    return -1;
}

uint16_t PortOf(int handle)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

// A port free on both addresses now, other than `taken`: every copy of the game uses the same
// ports, so the two managers take theirs from their settings.
uint16_t FreePort(uint16_t taken = 0)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const int first = BoundSocket(ReceiverAddress, 0);
        const uint16_t port = first >= 0 ? PortOf(first) : 0;
        const int second = port ? BoundSocket(SenderAddress, port) : -1;
        if (first >= 0)
            ::close(first);
        if (second >= 0)
            ::close(second);
        if (second >= 0 && port != taken)
            return port;
    }
    return 0;
}

// A folder of this run's own as the working directory, with the managers' settings and a
// level set of one level, the level both copies are in.
class Folder
{
public:
    Folder(uint16_t discoveryPort, uint16_t rapidPort)
    {
        path = MadeTemporaryFolder();
        for (const char* sub : {"config", "Levels", "LevelSets"})
            std::filesystem::create_directory(path / sub);
        std::ofstream(path / "Levels" / "lan.xml") << "<Object name=\"Lan\"/>\n";
        std::ofstream(path / "LevelSets" / "lan.xml")
            << "<Object name=\"Lan\"><String name=\"description\">LAN</String><Object name=\"Yard\">"
               "<Integer name=\"hx_level\" value=\"0\"/><String name=\"xml_file\">lan.xml</String>"
               "</Object></Object>\n";
        for (const auto& [name, self, other] : {std::tuple{"send", SenderAddress, ReceiverAddress},
                                                std::tuple{"receive", ReceiverAddress, SenderAddress}})
            std::ofstream(path / "config" / (std::string(name) + ".ini"))
                << "[LoudMultiplayer]\nEnabled=true\nDiscoveryPort=" << discoveryPort
                << "\nRapidUpdatePort=" << rapidPort << "\nBindAddress=" << self
                << "\nExtraAddresses=" << other << "," << self << "\n";
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~Folder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};

void Configure(Vo::LoudMultiplayerManager& manager, const char* settings, int32_t clientId)
{
    Hx::ConfigFile config(settings);
    manager.VReadConfig(config);
    manager.VInitialize();
    manager.SetClientId(clientId);
}

SlowMessage Discovery(int32_t clientId, const std::string& level, const char* address, uint16_t slowPort,
                      uint16_t rapidPort)
{
    SlowMessage message;
    message.set_version(0);
    message.set_clientid(clientId);
    message.mutable_discovery()->set_level(level);
    message.mutable_discovery()->set_ip(address);
    message.mutable_discovery()->set_slowport(htons(slowPort));
    message.mutable_discovery()->set_fastport(htons(rapidPort));
    return message;
}

void Turn(Hx::GameObject& car, int64_t step)
{
    const float angle = 0.001f * static_cast<float>(step % 6000);
    car.GetTransform().SetPos(Hx::Vec3(40.0f * std::cos(angle), 40.0f * std::sin(angle), 2.0f));
    car.GetTransform().SetOrient(Hx::Mtx33::RotateZ(angle));
}

// Two copies of the game in one level: one sends its car's states, the other shows that car.
// Their discoveries are handed to them, so only the car states go through the sockets.
struct TwoCopies
{
    TwoCopies(uint16_t slowPort, uint16_t port) : folder(slowPort, port)
    {
        levels.LoadLevelSet("LevelSets/lan.xml");
        levels.SetCurrentLevelSet(0);
        levels.SetCurrentLevelNumber(0);
        const Vo::LevelData* level = levels.SetCurrentLevelData();
        factory.RegisterComponent("Vo::NetControllerComponent", Hx::CID_NetControllerComponent,
                                  new Hx::ComponentCreator<Vo::NetControllerComponent>);
        factory.RegisterComponent("Vo::NetDummyComponent", Hx::CID_NetDummyComponent,
                                  new Hx::ComponentCreator<Vo::NetDummyComponent>);
        factory.VInitialize();
        // The sender is made last: the car's controller queues with the latest manager.
        receiver = std::make_unique<Vo::LoudMultiplayerManager>();
        sender = std::make_unique<Vo::LoudMultiplayerManager>();
        Configure(*receiver, "receive", ReceiverId);
        Configure(*sender, "send", SenderId);
        if (!level)
            return;
        sender->HandleSlowMessage(Discovery(ReceiverId, level->name, ReceiverAddress, slowPort, port),
                                  inet_addr(ReceiverAddress));
        receiver->HandleSlowMessage(Discovery(SenderId, level->name, SenderAddress, slowPort, port),
                                    inet_addr(SenderAddress));
        sender->OnRaceStart();

        car = factory.CreateGameObject();
        controller = car->AddComponent<Vo::NetControllerComponent>();
        controller->dummyBlueprint = "CarNetDummy";
        car->Initialize(0);
        // Left uninitialised, so that it joins the receiver rather than the latest manager.
        dummy = factory.CreateGameObject()->AddComponent<Vo::NetDummyComponent>();
        dummy->objectId = controller->objectId;
        dummy->sender = {inet_addr(SenderAddress), port, SenderId};
        receiver->RegisterNetDummy(dummy);
    }

    ~TwoCopies()
    {
        sender->VShutdown();
        receiver->VShutdown();
        factory.VShutdown();
    }

    Folder folder;
    Vo::AllLevelData levels;
    Hx::Factory_ factory;
    std::unique_ptr<Vo::LoudMultiplayerManager> receiver;
    std::unique_ptr<Vo::LoudMultiplayerManager> sender;
    Hx::GameObject* car = nullptr;
    Vo::NetControllerComponent* controller = nullptr;
    Vo::NetDummyComponent* dummy = nullptr;
};

void Hexmoor_CarState(benchmark::State& state)
{
    const uint16_t port = FreePort();
    const uint16_t slowPort = FreePort(port);
    std::optional<TwoCopies> copies;
    {
        // The level catalogue and the managers log as they start.
        Silence quiet;
        copies.emplace(slowPort, port);
    }
    if (!port || !slowPort || !copies->dummy || copies->receiver->GetInterestedClients().empty() ||
        copies->sender->GetInterestedClients().empty())
    {
        state.SkipWithError("the two copies did not meet");
        return;
    }
    int64_t step = 0;
    for (auto _ : state)
    {
        Turn(*copies->car, ++step);
        copies->controller->counter = 0;
        copies->controller->SendState();
        copies->sender->SendRapidUpdates();
        copies->receiver->ReceiveRapidMessage();
    }
    const Hx::Vec3 sent = copies->car->GetTransform().GetPos();
    if (copies->dummy->lastSequence != 1 || (copies->dummy->targetPosition - sent).Length() > 1e-4f)
        state.SkipWithError("the remote car did not follow");
}

// What the dummy keeps of a record, applied the same way.
struct BareDummy
{
    uint32_t objectId = 0;
    int32_t lastSequence = 0;
    Hx::Vec3 targetPosition, previousPosition;
    Hx::Quat targetRotation, previousRotation;
};

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

Hx::Vec3 ToVec3(const Vec3& v)
{
    return Hx::Vec3(v.x(), v.y(), v.z());
}

void Apply(const ObjectData& record, BareDummy& dummy)
{
    if ((record.has_position() && !Finite(record.position())) ||
        (record.has_forwardvec() && !Finite(record.forwardvec())) ||
        (record.has_rightvec() && !Finite(record.rightvec())) ||
        (record.has_scale() && !Finite(record.scale())))
        return;
    if (record.objectid() != dummy.objectId || static_cast<int32_t>(record.seqnum()) < dummy.lastSequence)
        return;
    dummy.lastSequence = static_cast<int32_t>(record.seqnum());
    dummy.previousPosition = dummy.targetPosition;
    dummy.previousRotation = dummy.targetRotation;
    if (record.has_position())
        dummy.targetPosition = ToVec3(record.position());
    if (record.has_forwardvec() && record.has_rightvec())
    {
        const Hx::Vec3 right = ToVec3(record.rightvec());
        const Hx::Vec3 forward = ToVec3(record.forwardvec());
        Hx::Mtx33 orient;
        orient.SetColumn(right, 0);
        orient.SetColumn(forward, 1);
        orient.SetColumn(right.Cross(forward), 2);
        dummy.targetRotation = Hx::Quat::FromMtx33(orient);
    }
}

void Fill(Vec3* out, const Hx::Vec3& v)
{
    out->set_x(v.x);
    out->set_y(v.y);
    out->set_z(v.z);
}

void Protobuf_CarState(benchmark::State& state)
{
    const int out = BoundSocket(SenderAddress, 0);
    const int in = BoundSocket(ReceiverAddress, 0);
    if (out < 0 || in < 0)
    {
        state.SkipWithError("no loopback sockets");
        return;
    }
    const sockaddr_in target = Endpoint(ReceiverAddress, PortOf(in));
    const uint32_t senderAddress = inet_addr(SenderAddress);
    const uint16_t senderPort = PortOf(out);

    Hx::Factory_ factory;
    factory.VInitialize();
    Hx::GameObject* car = factory.CreateGameObject();
    RapidMessage outgoing;
    outgoing.set_clientid(SenderId);
    ObjectData* record = outgoing.add_objectdata();
    record->set_version(0);
    record->set_objectid(0x9E3779B9u);
    record->set_blueprint("CarNetDummy");
    RapidMessage incoming;
    BareDummy dummy;
    dummy.objectId = record->objectid();
    uint8_t buffer[Vo::LoudMultiplayerManager::BufferSize];

    int64_t step = 0;
    for (auto _ : state)
    {
        Turn(*car, ++step);
        const Hx::Transform& transform = car->GetTransform();
        record->set_seqnum(1);
        record->set_action(ObjectData::Update);
        Fill(record->mutable_position(), transform.GetLocalPos());
        Fill(record->mutable_forwardvec(), transform.GetOrient().GetColumn(1));
        Fill(record->mutable_rightvec(), transform.GetOrient().GetColumn(0));
        Fill(record->mutable_scale(), transform.GetScale());
        if (outgoing.SerializeToArray(buffer, sizeof buffer))
            ::sendto(out, buffer, outgoing.GetCachedSize(), 0, reinterpret_cast<const sockaddr*>(&target),
                     sizeof target);

        for (;;)
        {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(in, buffer, sizeof buffer, MSG_TRUNC,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 0)
                break;
            if (got == 0 || static_cast<size_t>(got) > sizeof buffer || from.sin_addr.s_addr != senderAddress)
                continue;
            if (incoming.ParsePartialFromArray(buffer, static_cast<int>(got)) && incoming.IsInitialized() &&
                ntohs(from.sin_port) == senderPort && incoming.clientid() == SenderId)
                for (const ObjectData& received : incoming.objectdata())
                    Apply(received, dummy);
            incoming.Clear();
        }
    }
    const Hx::Vec3 sent = car->GetTransform().GetPos();
    if (dummy.lastSequence != 1 || (dummy.targetPosition - sent).Length() > 1e-4f)
        state.SkipWithError("the remote car did not follow");
    factory.VShutdown();
    ::close(out);
    ::close(in);
}

ObjectData CarState(uint32_t seqNum, float nan)
{
    ObjectData record;
    record.set_version(0);
    record.set_seqnum(seqNum);
    record.set_objectid(0x9E3779B9u);
    record.set_action(ObjectData::Update);
    for (Vec3* v : {record.mutable_position(), record.mutable_forwardvec(), record.mutable_rightvec(),
                    record.mutable_scale()})
    {
        v->set_x(123.25f + nan);
        v->set_y(-45.5f);
        v->set_z(7.0f);
    }
    record.set_blueprint("CarNetDummy");
    record.set_playerinitials("KIT");
    return record;
}

// As near the manager's 4,096-byte buffer as whole records go.
RapidMessage FullMessage(float nan)
{
    RapidMessage message;
    message.set_clientid(31000);
    for (uint32_t seqNum = 1;; ++seqNum)
    {
        *message.add_objectdata() = CarState(seqNum, nan);
        if (message.ByteSizeLong() > Vo::LoudMultiplayerManager::BufferSize)
        {
            message.mutable_objectdata()->RemoveLast();
            return message;
        }
    }
}

// Parsing and dropping a full datagram of NaN records from an interested client: a flood costs
// this for each datagram the manager reads in a frame.
void Hexmoor_HostileFullRapid(benchmark::State& state)
{
    const std::string bytes = FullMessage(std::nanf("")).SerializeAsString();
    Vo::LoudMultiplayerManager manager;
    RapidMessage kept;
    for (auto _ : state)
    {
        if (Vo::LoudMultiplayerManager::ParseDatagram(kept, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      bytes.size()))
            manager.HandleRapidMessage(kept, htonl(INADDR_LOOPBACK),
                                       Vo::LoudMultiplayerManager::DefaultRapidUpdatePort);
        kept.Clear();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(Hexmoor_CarState);
BENCHMARK(Protobuf_CarState);
BENCHMARK(Hexmoor_HostileFullRapid);

using Clock = std::chrono::steady_clock;

// A peer of the game's: a socket on each of its ports at an address of its own.
struct Peer
{
    Peer(const char* address, uint16_t slowPort, uint16_t rapidPort)
        : address(address), slowPort(slowPort), rapidPort(rapidPort)
    {
        bound =
            slow.Socket() && slow.Bind(slowPort, address) && rapid.Socket() && rapid.Bind(rapidPort, address);
    }
    void SendSlow(const std::string& bytes)
    {
        slow.Send(bytes.data(), bytes.size(), ReceiverAddress, slowPort);
    }
    void SendRapid(const std::string& bytes)
    {
        rapid.Send(bytes.data(), bytes.size(), ReceiverAddress, rapidPort);
    }
    void Announce(int32_t clientId, const std::string& level)
    {
        SendSlow(Discovery(clientId, level, address.c_str(), slowPort, rapidPort).SerializeAsString());
    }
    // The numbers of the car states the game sent here since the last call.
    void Take(std::vector<uint32_t>& numbers)
    {
        char bytes[Vo::LoudMultiplayerManager::BufferSize];
        size_t size = sizeof bytes;
        uint32_t source = 0;
        RapidMessage message;
        for (; rapid.Receive(bytes, size, source); size = sizeof bytes)
            if (message.ParseFromArray(bytes, static_cast<int>(size)))
                for (const ObjectData& record : message.objectdata())
                    numbers.push_back(record.seqnum());
    }

    const std::string address;
    const uint16_t slowPort;
    const uint16_t rapidPort;
    Vo::UdpSocket slow;
    Vo::UdpSocket rapid;
    bool bound = false;
};

// The first campaign level's race, standing at the start (no keys), with LAN play on at
// ReceiverAddress: the game's systems stepped at a fixed 1/60 s as fast as they go, and OLD, a
// peer in the level that announces itself every 2 s of game time, as a game does.
struct LanRace
{
    LanRace(uint16_t slowPort, uint16_t rapidPort)
        : folder(slowPort, rapidPort), old("127.0.6.1", slowPort, rapidPort)
    {
        const std::filesystem::path settings = std::filesystem::current_path();
        Silence quiet;
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        core = Hx::Core::Create();
        core->UseFixedStep(60);
        const CarSystems systems(*core, lua);
        states = systems.states;
        factory = systems.factory;
        RegisterLevelTypes(*states);
        levels.LoadLevelSets();
        ready = levels.SetCurrentLevelSet("Campaign") && levels.SetCurrentLevelNumber(0);
        std::filesystem::current_path(settings);
        Hx::ConfigFile config("receive");
        winsock.Initialize(config);
        manager = new Vo::LoudMultiplayerManager;
        manager->VReadConfig(config);
        manager->VInitialize();
        core->AddSystem(manager, true);
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
    }
    ~LanRace()
    {
        Silence quiet;
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    // The race under way; false when it does not start.
    bool Start()
    {
        if (!ready || !old.bound)
            return false;
        Silence quiet;
        states->ChangeLevelTo("CampaignLevel");
        for (int frame = 0; frame < 600 && !Racing(); ++frame)
            core->Update();
        const Vo::LevelData* record = levels.GetCurrentLevelData();
        if (!Racing() || !record)
            return false;
        level = record->name;
        return true;
    }
    bool Racing() const
    {
        const auto* racing = dynamic_cast<const Vo::BaseLevel*>(states->GetCurrentLevel());
        return racing && racing->GetRaceState() == Vo::BaseLevel::RaceRacing;
    }
    // One frame between OLD's reads, with its announcement every 120th; what it takes of the
    // game's own thread's time is added to `cpu`.
    double Frame()
    {
        if (frames++ % 120 == 0)
            old.Announce(11, level);
        const double before = ThreadSeconds();
        core->Update();
        const double took = ThreadSeconds() - before;
        old.Take(oldGot);
        return took;
    }
    static double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }

    Folder folder;
    Peer old;
    Vo::GameEventDispatcher events;
    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    Vo::AllLevelData levels;
    MenuManager_ menus;
    Vo::WinsockManager winsock;
    Hx::Core* core = nullptr;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    Vo::LoudMultiplayerManager* manager = nullptr;
    bool ready = false;
    std::string level;
    std::vector<uint32_t> oldGot;
    int frames = 0;
};

// 10,000 datagrams a second from 24 addresses of their own at both ports, sent by the clock from
// a thread of its own while it lives: three in four at the discovery port (discoveries of
// another level, broken bytes), the rest at the rapid-update port (full rapid messages from
// addresses that never announced themselves, broken bytes).
class Flood
{
public:
    static constexpr int PerSecond = 10000;

    Flood(uint16_t slowPort, uint16_t rapidPort)
    {
        for (int index = 10; index < 34; ++index)
            from.push_back(
                std::make_unique<Peer>(("127.0.6." + std::to_string(index)).c_str(), slowPort, rapidPort));
        RapidMessage full;
        full.set_clientid(3000);
        for (uint32_t id = 1; full.ByteSizeLong() < 3900; ++id)
        {
            ObjectData* record = full.add_objectdata();
            record->set_version(0);
            record->set_seqnum(1);
            record->set_objectid(id);
            record->set_blueprint("CarNetDummy");
        }
        fullBytes = full.SerializeAsString();
        thread = std::thread([this] { Run(); });
    }
    ~Flood()
    {
        done = true;
        thread.join();
    }
    bool Bound() const
    {
        return std::all_of(from.begin(), from.end(), [](const auto& peer) { return peer->bound; });
    }
    int Sent() const { return sent; }

private:
    void Run()
    {
        const Clock::time_point start = Clock::now();
        const std::string broken = "\x08\x00\x10";
        for (int slice = 1; !done; ++slice)
        {
            const auto due =
                static_cast<int>(std::chrono::duration<double>(Clock::now() - start).count() * PerSecond);
            for (int n = sent; n < due; ++n)
            {
                Peer& peer = *from[static_cast<size_t>(n) % from.size()];
                if (n % 4 == 3)
                    peer.SendRapid(n % 8 == 3 ? fullBytes : broken);
                else if (n % 2 == 0)
                    peer.Announce(4000 + n % 24, "Some Other Level");
                else
                    peer.SendSlow(broken);
            }
            sent = std::max(sent.load(), due);
            std::this_thread::sleep_until(start + slice * std::chrono::milliseconds(5));
        }
    }

    std::vector<std::unique_ptr<Peer>> from;
    std::string fullBytes;
    std::atomic<bool> done = false;
    std::atomic<int> sent = 0;
    std::thread thread;
};

bool wrongAnswer = false;

void CheckFailed(benchmark::State& state, const char* what)
{
    std::printf("CHECK FAILED: %s\n", what);
    std::fflush(stdout);
    wrongAnswer = true;
    state.SkipWithError(what);
}

// Every number from the first to the last is there.
bool Unbroken(std::vector<uint32_t> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return !numbers.empty() && numbers.size() == numbers.back() - numbers.front() + 1;
}

// The race's frames stepped one after another for 3,000 frames (50 s of game time), without a
// flood (0) and under one (1): the frame rate of the wall clock ("fps"), and the game thread's
// own CPU time a frame ("cpu_us"), which leaves out what the flood's thread takes of a core the
// two share. Checked before the clock, over 600 frames: OLD is sent every state of the car, one
// each fifth frame, and under the flood LATE, announcing itself once halfway, is sent states too
// and no remote car is made.
void RaceFrameUnderFlood(benchmark::State& state)
{
    constexpr int Frames = 3000;
    const bool flooding = state.range(0) != 0;
    const uint16_t rapidPort = FreePort();
    const uint16_t slowPort = FreePort(rapidPort);
    LanRace race(slowPort, rapidPort);
    Peer late("127.0.6.2", slowPort, rapidPort);
    if (!slowPort || !rapidPort || !late.bound || !race.Start())
    {
        state.SkipWithError("the race did not start, or a socket would not bind");
        return;
    }
    std::optional<Flood> flood;
    if (flooding)
        flood.emplace(slowPort, rapidPort);
    if (flood && !flood->Bound())
    {
        state.SkipWithError("a flooding socket would not bind");
        return;
    }

    std::vector<uint32_t> lateGot;
    {
        Silence quiet;
        for (int frame = 0; frame < 600; ++frame)
        {
            // Once the flood has filled what it can.
            if (flood && frame == 300)
                late.Announce(12, race.level);
            race.Frame();
            late.Take(lateGot);
        }
    }
    // The first state goes with the frame after the one that heard OLD.
    if (!Unbroken(race.oldGot) || race.oldGot.size() < 600 / 5 - 2)
        return CheckFailed(state, "OLD was not sent every state of the car");
    if (flood && lateGot.empty())
        return CheckFailed(state, "the flood hid LATE");
    if (!race.manager->GetDummies().empty())
        return CheckFailed(state, "the flood made a remote car");

    Silence quiet;
    const int sentBefore = flood ? flood->Sent() : 0;
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < Frames; ++frame)
            cpu += race.Frame();
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall / Frames);
    }
    state.counters["fps"] = Frames / wall;
    state.counters["cpu_us"] = cpu * 1e6 / Frames;
    state.counters["datagrams"] = flood ? (flood->Sent() - sentBefore) / wall : 0.0;
}
BENCHMARK(RaceFrameUnderFlood)
    ->ArgName("flood")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunWithPeerRatios(argc, argv);
    return wrongAnswer ? 1 : status;
}
