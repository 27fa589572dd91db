// The score server under a group's load, on loopback: uploads, score-table reads and ghost
// downloads a second with eight clients at once, each request on a new connection as the game
// makes it, over a database of 200 tables (50 levels of 4 friend groups) that the uploads fill
// to ten rows each; a table read by one client alone and beside 1,000 idle connections of
// another address, with the server's resident size then; and the server's resident peak while
// it takes sixteen of the largest uploads at once. Each upload is a player of its own, from one
// of eight loopback addresses. Last, the server's processor time for each connection it admits
// into a full server, and for an upload of the largest ghost whose object states hold the end of a
// head every three bytes beside a plain one, beside the servers of other checkouts the environment
// names.
#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"
#include "tests/online/UploadForm.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <memory>
#include <poll.h>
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

// A line of the process's status, such as "VmHWM" (its resident peak) or "VmRSS", in megabytes.
long StatusMegabytes(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1)) / 1024;
    return -1;
}

// The loopback address of a client number.
std::string Address(int client)
{
    return "127.0.0." + std::to_string(10 + client % 8);
}

std::string PlayerId(int player)
{
    char id[41];
    std::snprintf(id, sizeof id, "%040x", player);
    return id;
}

std::string Ask(int port, const std::string& request, const std::string& from = Address(0))
{
    LoopbackHttp client(port, from.c_str());
    client.Send(request);
    return client.ReceiveReply(60000);
}

std::string TableRequest(int request)
{
    return LoopbackHttp::Get("game_conn/score_get.php?v=2012_12_21&lsi=" + Level(request) +
                             "&fgsi=" + Group(request) + "&itb=1&uuid=x");
}

// One server for the load: uploads from one address are not paced here.
struct LoadedServer
{
    TempFolder folder;
    ScoreServer server{folder.path + "/scores.sqlite", {"--uploads-per-minute", "1000000"}};
    // A two-minute race of six recorded objects at the replay's 0.06 s tick: 392,074 bytes.
    std::string ghost = UploadForm::Ghost(2000 * 6, 2000, 6);
    std::atomic<int> tableReads{0};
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
        form.Set("t", std::to_string(121 + request % 97) + ".250000");
        form.Set("uuid", PlayerId(request));
        // A table's ten rows come from eight addresses, two at most from one.
        refused += !Accepted(Ask(loaded.server.port, form.Request(), Address(request + request / 200)));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(loaded.ghost.size()));
    state.counters["refused"] = refused;
}
BENCHMARK(ScoreServer_Upload)
    ->Threads(Clients)
    ->Iterations(Levels* Groups* RowsPerTable / Clients)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void ScoreServer_TableRead(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    int empty = 0;
    for (auto _ : state)
    {
        const int request = loaded.reads++;
        const std::string reply = Ask(loaded.server.port, TableRequest(request), Address(request));
        empty += reply.find("<Score>") == std::string::npos;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["empty"] = empty;
}
BENCHMARK(ScoreServer_TableRead)
    ->Threads(Clients)
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The ghosts a table lists, as the game fetches them after the table.
void ScoreServer_GhostRead(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    int missing = 0;
    for (auto _ : state)
    {
        const int scoreId = loaded.ghostReads++ % (Levels * Groups * RowsPerTable) + 1;
        const std::string reply =
            Ask(loaded.server.port,
                LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(scoreId) +
                                  "&uuid=x"),
                Address(scoreId));
        missing += reply.size() < loaded.ghost.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(loaded.ghost.size()));
    state.counters["missing"] = missing;
}
BENCHMARK(ScoreServer_GhostRead)
    ->Threads(Clients)
    ->Iterations(250)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One client reading tables while another address holds the given number of idle connections
// (the server keeps eight of them, its share, and answers the rest that it is busy): the time
// the client waits for a table, and the server's resident size with the connections open.
void ScoreServer_TableReadBesideIdleConnections(benchmark::State& state)
{
    LoadedServer& loaded = Loaded();
    std::vector<std::unique_ptr<LoopbackHttp>> idle;
    for (int64_t i = 0; i < state.range(0); ++i)
        idle.push_back(std::make_unique<LoopbackHttp>(loaded.server.port, "127.0.0.2"));
    int empty = 0;
    for (auto _ : state)
        empty +=
            Ask(loaded.server.port, TableRequest(loaded.tableReads++)).find("<Score>") == std::string::npos;
    // A connection the server kept has had neither a reply nor its end.
    int kept = 0;
    for (const auto& connection : idle)
    {
        pollfd readable{connection->fd, POLLIN, 0};
        kept += poll(&readable, 1, 0) == 0;
    }
    state.counters["empty"] = empty;
    state.counters["kept"] = kept;
    state.counters["resident_MB"] = static_cast<double>(StatusMegabytes(loaded.server.pid, "VmRSS"));
}
BENCHMARK(ScoreServer_TableReadBesideIdleConnections)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Sixteen of the largest uploads at once on a fresh server, four from each of four addresses:
// its resident peak in megabytes.
void ScoreServer_LargestUploadsAtOnce(benchmark::State& state)
{
    TempFolder folder;
    ScoreServer server(folder.path + "/scores.sqlite", {"--uploads-per-minute", "1000000"});
    const std::string request = UploadForm::Largest().Request();
    int accepted = 0;
    for (auto _ : state)
    {
        std::vector<std::string> replies(16);
        std::vector<std::thread> clients;
        for (size_t i = 0; i < replies.size(); ++i)
            clients.emplace_back(
                [&, i] { replies[i] = Ask(server.port, request, Address(static_cast<int>(i % 4))); });
        for (std::thread& client : clients)
            client.join();
        for (const std::string& reply : replies)
            accepted += Accepted(reply);
    }
    state.counters["accepted"] = accepted;
    state.counters["peak_MB"] = static_cast<double>(StatusMegabytes(server.pid, "VmHWM"));
}
BENCHMARK(ScoreServer_LargestUploadsAtOnce)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The processor time a process has had, user and system, in milliseconds.
double ProcessorMilliseconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which closes with the last ")": utime and stime are
    // the 12th and 13th of them.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12)
            ticks += std::stod(field);
    return 1000.0 * ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What it costs a full server to admit a connection: 256 addresses hold a connection each, half a
// head sent, and every 10 ms a newcomer of an address of its own opens one, sends half a head and
// stays, so that each newcomer is admitted by making room: the server's processor time over the
// newcomers, each one's share, which a crowd reconnecting again and again costs a server for every
// connection. `tree` is the checkout whose server runs.
void AdmissionBesideHeldConnections(benchmark::State& state, const std::string& tree)
{
    TempFolder folder;
    ScoreServer server(folder.path + "/scores.sqlite", {}, "", 0, tree);
    const std::string head = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const std::string half = head.substr(0, head.size() / 2);
    int opened = 0;
    std::deque<std::unique_ptr<LoopbackHttp>> held;
    const auto open = [&]
    {
        const int n = opened++;
        held.push_back(std::make_unique<LoopbackHttp>(
            server.port, ("127.4." + std::to_string(n / 250 % 250) + "." + std::to_string(1 + n % 250)).c_str()));
        held.back()->Send(half);
        // The connections the server has ended long since are closed here too.
        if (held.size() > 600)
            held.pop_front();
    };
    for (int i = 0; i < 256; ++i)
        open();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double before = ProcessorMilliseconds(server.pid);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        std::this_thread::sleep_until(next += std::chrono::milliseconds(10));
        open();
    }
    // The last newcomers are taken in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.counters["server_ms_per_admission"] =
        (ProcessorMilliseconds(server.pid) - before) / static_cast<double>(state.iterations());
}

void ScoreServer_AdmissionBesideHeldConnections(benchmark::State& state)
{
    AdmissionBesideHeldConnections(state, TARVIC_SOURCE_DIR);
}
BENCHMARK(ScoreServer_AdmissionBesideHeldConnections)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The server's processor time for an upload of the largest ghost whose object states are "a\n\n"
// again and again, an end of a head every three bytes as aiohttp's C parser reads one, beside an
// upload of the same ghost with plain states: the two bodies are handed to the parser alike, so
// they cost about the same (dense_over_plain). The two kinds alternate on one server, one upload at
// a time, each of a player of its own. `tree` is the checkout whose server runs.
void DenseUploadBesidePlain(benchmark::State& state, const std::string& tree)
{
    TempFolder folder;
    ScoreServer server(folder.path + "/scores.sqlite", {"--uploads-per-minute", "1000000"}, "", 0, tree);
    UploadForm forms[] = {UploadForm::Largest(), UploadForm::Largest()};
    forms[1].ghost = UploadForm::LargestGhost("a\n\n");
    double milliseconds[] = {0.0, 0.0};
    int accepted[] = {0, 0};
    int player = 0;
    for (auto _ : state)
        for (int dense = 0; dense < 2; ++dense)
        {
            forms[dense].Set("uuid", PlayerId(++player));
            const std::string request = forms[dense].Request();
            const double before = ProcessorMilliseconds(server.pid);
            accepted[dense] += Accepted(Ask(server.port, request));
            milliseconds[dense] += ProcessorMilliseconds(server.pid) - before;
        }
    const double uploads = static_cast<double>(state.iterations());
    state.counters["plain_server_ms"] = milliseconds[0] / uploads;
    state.counters["dense_server_ms"] = milliseconds[1] / uploads;
    state.counters["dense_over_plain"] = milliseconds[1] / milliseconds[0];
    state.counters["refused"] = 2 * uploads - accepted[0] - accepted[1];
}

void ScoreServer_DenseUploadBesidePlain(benchmark::State& state)
{
    DenseUploadBesidePlain(state, TARVIC_SOURCE_DIR);
}
BENCHMARK(ScoreServer_DenseUploadBesidePlain)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same for the servers of the checkouts TARVIC_PEER_SERVER_TREES names, separated by colons,
// each its own benchmark named after its place in the list.
const bool peersRegistered = []
{
    const char* trees = std::getenv("TARVIC_PEER_SERVER_TREES");
    std::istringstream list(trees ? trees : "");
    int peer = 0;
    for (std::string tree; std::getline(list, tree, ':');)
        if (!tree.empty())
        {
            const std::string name = "Peer" + std::to_string(++peer);
            benchmark::RegisterBenchmark((name + "_AdmissionBesideHeldConnections").c_str(),
                                         AdmissionBesideHeldConnections, tree)
                ->Iterations(1000)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "_DenseUploadBesidePlain").c_str(), DenseUploadBesidePlain, tree)
                ->Iterations(10)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
