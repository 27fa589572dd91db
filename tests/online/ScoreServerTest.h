#pragma once
#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

// The score server against clients that do not behave like the game: each case starts the server
// and sends its own bytes over loopback connections to it.
// What the server says, and its exit status, started without the interpreter's site folder
// (-S: none of Debian's packages) and `environment` before it, on a database in `folder`: the
// start-up checks that stop it before it listens.
inline std::pair<int, std::string> StartAloneScoreServer(const std::string& environment,
                                                         const std::string& folder)
{
    const std::string command = environment + " timeout 20 " + std::string(TARVIC_SERVER_PYTHON) +
                                " -S " TARVIC_SOURCE_DIR "/server/tarvic_score_server.py --port 0 --db '" +
                                folder + "/scores.sqlite' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, "cannot start: " + command};
    std::string said;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        said.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

class ScoreServerTest : public ::testing::Test
{
protected:
    ScoreServer& Start(const std::vector<std::string>& options = {}, const std::string& log = "",
                       rlim_t openFiles = 0)
    {
        server = std::make_unique<ScoreServer>(Database(), options, log, openFiles);
        EXPECT_NE(server->port, 0);
        return *server;
    }

    // One request on a connection of its own, and its reply.
    std::string Ask(const std::string& request, int milliseconds = 10000,
                    const std::string& from = "127.0.0.1") const
    {
        LoopbackHttp client(server->port, from.c_str());
        client.Send(request);
        return client.ReceiveReply(milliseconds);
    }

    // What a client of its own address saw while it asked for the update check every quarter of
    // a second until `done` said so (it is told the answers so far), for at most `seconds`: how
    // many it asked, how many were answered 200 and the longest wait for a reply in seconds, less
    // the time the server and the client waited for a processor that other work on the machine had
    // (a reply is waited for ReplySeconds, as a busy machine may hold it up that long).
    struct Answers
    {
        int asked = 0;
        int answered = 0;
        double slowest = 0.0;
    };
    static constexpr int ReplySeconds = 30;
    template <typename Done> Answers AskMeanwhile(const std::string& from, double seconds, Done done) const
    {
        Answers answers;
        const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
        const auto start = std::chrono::steady_clock::now();
        while (SecondsSince(start) < seconds && !done(answers))
        {
            const auto asked = std::chrono::steady_clock::now();
            const double heldBefore = SecondsHeldFromAProcessor();
            ++answers.asked;
            answers.answered += Status(Ask(request, 1000 * ReplySeconds, from)) == "HTTP/1.1 200 OK";
            answers.slowest = std::max(answers.slowest, SecondsSince(asked) - (SecondsHeldFromAProcessor() - heldBefore));
            std::this_thread::sleep_until(asked + std::chrono::milliseconds(250));
        }
        return answers;
    }

    // How long the server's thread of its connections and the calling thread have waited for a
    // processor while they could run, as the system counts it (schedstat): the time other work on
    // the machine took from them.
    double SecondsHeldFromAProcessor() const
    {
        const auto waited = [](const std::string& task)
        {
            std::ifstream stat("/proc/" + task + "/schedstat");
            double running = 0.0, waiting = 0.0;
            stat >> running >> waiting;
            return waiting / 1e9;
        };
        return waited(std::to_string(server->pid) + "/task/" + std::to_string(server->pid)) +
               waited("self/task/" + std::to_string(gettid()));
    }

    std::string Table(const std::string& level, bool timeRanked = true,
                      const std::string& group = "world") const
    {
        return Ask(LoopbackHttp::Get("game_conn/score_get.php?v=2012_12_21&lsi=" + level + "&fgsi=" + group +
                                     "&itb=" + (timeRanked ? "1" : "0") + "&uuid=x"));
    }

    std::string GhostStatus(int scoreId) const
    {
        return Status(Ask(LoopbackHttp::Get(
            "game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(scoreId) + "&uuid=x")));
    }

    std::string Database() const { return folder.path + "/scores.sqlite"; }

    // The bytes of the database, its log and its index of the log.
    uintmax_t DiskBytes() const
    {
        uintmax_t bytes = 0;
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(Database() + suffix, error);
            bytes += error ? 0 : size;
        }
        return bytes;
    }

    // The sockets the server has open: those it listens on and its connections.
    int OpenSockets() const
    {
        int sockets = 0;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc/" + std::to_string(server->pid) + "/fd", error))
            sockets += std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0;
        return sockets;
    }

    // The bytes the server's end of a client's connection holds that the client has not taken,
    // as the system's table of TCP sockets tells (sent and unacknowledged, or not sent yet);
    // -1 once the connection is gone.
    long ServerSendQueue(const LoopbackHttp& client) const
    {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(client.fd, reinterpret_cast<sockaddr*>(&own), &length);
        char local[16], remote[16];
        std::snprintf(local, sizeof local, ":%04X ", server->port);
        std::snprintf(remote, sizeof remote, ":%04X ", ntohs(own.sin_port));
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);)
        {
            std::istringstream fields(line);
            std::string slot, localAddress, remoteAddress, state, queues;
            fields >> slot >> localAddress >> remoteAddress >> state >> queues;
            if ((localAddress + " ").find(local) != std::string::npos &&
                (remoteAddress + " ").find(remote) != std::string::npos && state == "01")
                return std::stol(queues.substr(0, queues.find(':')), nullptr, 16);
        }
        return -1;
    }

    // Waits until the system takes no more of the server's replies to these clients, which read
    // nothing: each connection's queue holds bytes and has not grown for half a second, or is
    // gone. False when that takes longer than `seconds`.
    bool WaitUntilRepliesStall(const std::vector<std::unique_ptr<LoopbackHttp>>& clients,
                               double seconds) const
    {
        std::vector<long> last(clients.size(), -2);
        std::vector<int> still(clients.size(), 0);
        const auto start = std::chrono::steady_clock::now();
        while (SecondsSince(start) < seconds)
        {
            bool stalled = true;
            for (size_t i = 0; i < clients.size(); ++i)
            {
                const long queued = ServerSendQueue(*clients[i]);
                still[i] = queued == last[i] && queued != 0 ? still[i] + 1 : 0;
                last[i] = queued;
                stalled = stalled && still[i] >= 5;
            }
            if (stalled)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static bool Accepted(const std::string& reply)
    {
        return reply.find("<Boolean name=\"was_successful\" value=\"1\" />") != std::string::npos;
    }

    static int ScoreId(const std::string& reply)
    {
        const std::string key = "<Integer name=\"new_score_id\" value=\"";
        const size_t at = reply.find(key);
        return at == std::string::npos ? 0 : std::stoi(reply.substr(at + key.size()));
    }

    // The lines of a text file, such as the server's log.
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static std::string Status(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

    // Sends `request` on a connection of its own and gives the status line of its reply: one
    // reply, after which the server closes the connection within `ms`.
    std::string OneReplyThenClosed(const std::string& request, int ms) const
    {
        LoopbackHttp client(server->port);
        client.Send(request);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(ms, closed);
        EXPECT_EQ(received.find("HTTP/1.", 1), std::string::npos) << received;
        EXPECT_TRUE(closed) << request;
        return Status(received);
    }

    // A client address of its own for each number, all on loopback.
    static std::string Address(int client) { return "127.0.0." + std::to_string(10 + client); }

    // A player's unique id for each number.
    static std::string PlayerId(int player)
    {
        char id[41];
        std::snprintf(id, sizeof id, "%040x", player);
        return id;
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    static double SecondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The highest resident size the process has had, in megabytes.
    static long PeakMegabytes(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6)) / 1024;
        return -1;
    }

    TempFolder folder;
    std::unique_ptr<ScoreServer> server;
};
