// The score server under a group's load, on loopback: uploads, score-table reads and ghost
// downloads a second with eight clients at once, each request on a new connection as the game
// makes it, over a database of 200 tables (50 levels of 4 friend groups) that the uploads fill
// to ten rows each; then the server's resident peak while it takes sixteen of the largest
// uploads at once.
#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"
#include "tests/online/UploadForm.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int Clients = 8;
constexpr int Levels = 50;
constexpr int Groups = 4;
constexpr int RowsPerTable = 10;

// The table a request number falls to.
std::string Level(int request)
{
    return "level_" + std::to_string(request % Levels) + ".xml";
}
std::string Group(int request)
{
    return "group" + std::to_string(request / Levels % Groups);
}

bool Accepted(const std::string& reply)
{
    return reply.find("<Boolean name=\"was_successful\" value=\"1\" />") != std::string::npos;
}

long PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

std::string Ask(int port, const std::string& request)
{
    LoopbackHttp client(port);
    client.Send(request);
    return client.ReceiveReply(60000);
}

// One server for the load: uploads from one address are not paced here.
struct LoadedServer
{
    TempFolder folder;
    ScoreServer server{folder.path + "/scores.sqlite", {"--uploads-per-minute", "1000000"}};
    // A two-minute race of six recorded objects at the replay's 0.06 s tick: 392,074 bytes.
    std::string ghost = UploadForm::Ghost(2000 * 6, 2000, 6);
    std::atomic<int> uploads{0};
    std::atomic<int> reads{0};
    std::atomic<int> ghostReads{0};
};

LoadedServer& Loaded()
{
    static LoadedServer loaded;
    return loaded;
}

void ScoreServer_Upload(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    int refused = 0;
    for (auto _ : state)
    {
        const int request = loaded.uploads++;
        UploadForm form;
        form.ghost = loaded.ghost;
        form.Set("lsi", Level(request));
        form.Set("fgsi", Group(request));
        form.Set("t", std::to_string(30 + request % 97) + ".250000");
        refused += !Accepted(Ask(loaded.server.port, form.Request()));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(loaded.ghost.size()));
    state.counters["refused"] = refused;
}
BENCHMARK(ScoreServer_Upload)
    ->Threads(Clients)
    ->Iterations(Levels * Groups * RowsPerTable / Clients)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void ScoreServer_TableRead(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    int empty = 0;
    for (auto _ : state)
    {
        const int request = loaded.reads++;
        const std::string reply = Ask(loaded.server.port,
                                      LoopbackHttp::Get("game_conn/score_get.php?v=2012_12_21&lsi=" + Level(request) +
                                                        "&fgsi=" + Group(request) + "&itb=1&uuid=x"));
        empty += reply.find("<Score>") == std::string::npos;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["empty"] = empty;
}
BENCHMARK(ScoreServer_TableRead)->Threads(Clients)->Iterations(500)->UseRealTime()->Unit(benchmark::kMillisecond);

// The ghosts a table lists, as the game fetches them after the table.
void ScoreServer_GhostRead(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    int missing = 0;
    for (auto _ : state)
    {
        const int scoreId = loaded.ghostReads++ % (Levels * Groups * RowsPerTable) + 1;
        const std::string reply = Ask(loaded.server.port, LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                                                            std::to_string(scoreId) + "&uuid=x"));
        missing += reply.size() < loaded.ghost.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(loaded.ghost.size()));
    state.counters["missing"] = missing;
}
BENCHMARK(ScoreServer_GhostRead)->Threads(Clients)->Iterations(250)->UseRealTime()->Unit(benchmark::kMillisecond);

// Sixteen of the largest uploads at once on a fresh server: its resident peak in megabytes.
void ScoreServer_LargestUploadsAtOnce(benchmark::State& state)
{
    TempFolder folder;
    ScoreServer server(folder.path + "/scores.sqlite", {"--uploads-per-minute", "1000000"});
    UploadForm form;
    form.ghost = UploadForm::LargestGhost();
    const std::string request = form.Request();
    int accepted = 0;
    for (auto _ : state)
    {
        std::vector<std::string> replies(16);
        std::vector<std::thread> clients;
        for (std::string& reply : replies)
            clients.emplace_back([&] { reply = Ask(server.port, request); });
        for (std::thread& client : clients)
            client.join();
        for (const std::string& reply : replies)
            accepted += Accepted(reply);
    }
    state.counters["accepted"] = accepted;
    state.counters["peak_MB"] = static_cast<double>(PeakMegabytes(server.pid));
}
BENCHMARK(ScoreServer_LargestUploadsAtOnce)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
