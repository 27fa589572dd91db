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
// datagram costs: a full rapid message of records the manager parses and drops.
#include "LoudMultiplayer.pb.h"
#include "PeerRatioReporter.h"
#include "Silence.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "online/LoudMultiplayerManager.h"
#include "online/NetControllerComponent.h"
#include "online/NetDummyComponent.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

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
        char pattern[] = "/tmp/tarvic-lan-bench-XXXXXX";
        path = mkdtemp(pattern);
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

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
