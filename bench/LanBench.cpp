// The LAN datagrams: a full rapid message (as near 4,096 bytes as whole records go) encoded and
// decoded the way the LAN manager does it, into its one buffer and its kept messages, against
// protobuf's own calls on the same bytes, reusing a kept string and a kept message as the
// manager reuses its own, so that neither side allocates anew. Then what a
// hostile datagram costs a frame: a full message of records the manager drops.
#include "LoudMultiplayer.pb.h"
#include "PeerRatioReporter.h"
#include "online/LoudMultiplayerManager.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace
{

using namespace Vo::LoudMultiplayer;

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

RapidMessage FullMessage(float nan = 0.0f)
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

void Hexmoor_EncodeFullRapid(benchmark::State& state)
{
    const RapidMessage message = FullMessage();
    uint8_t buffer[Vo::LoudMultiplayerManager::BufferSize];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(message.SerializeToArray(buffer, sizeof buffer));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * message.ByteSizeLong());
}

void Protobuf_EncodeFullRapid(benchmark::State& state)
{
    const RapidMessage message = FullMessage();
    std::string kept;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(message.SerializeToString(&kept));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * message.ByteSizeLong());
}

void Hexmoor_DecodeFullRapid(benchmark::State& state)
{
    const std::string bytes = FullMessage().SerializeAsString();
    RapidMessage kept;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Vo::LoudMultiplayerManager::ParseDatagram(
            kept, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        kept.Clear();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Protobuf_DecodeFullRapid(benchmark::State& state)
{
    const std::string bytes = FullMessage().SerializeAsString();
    RapidMessage kept;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kept.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        kept.Clear();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Parsing and dropping a full datagram of NaN records: the most a peer can add to one frame
// through each socket.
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
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(Hexmoor_EncodeFullRapid);
BENCHMARK(Protobuf_EncodeFullRapid);
BENCHMARK(Hexmoor_DecodeFullRapid);
BENCHMARK(Protobuf_DecodeFullRapid);
BENCHMARK(Hexmoor_HostileFullRapid);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
