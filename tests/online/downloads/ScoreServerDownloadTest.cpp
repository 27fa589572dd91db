#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"
#include "tests/online/UploadForm.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

// Ghost downloads from the running score server by readers that take the reply at a pace of
// their own, as a player's slow link does, all side by side on one server.
namespace
{

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a paced reader saw of its connection: the bytes, when the reply was whole, whether a next
// request on it was answered, and when and how the connection ended (a reset is seen when it
// arrives, before the bytes the reader holds are read).
struct Download
{
    std::string received;
    double wholeAfter = -1.0;
    bool nextAnswered = false;
    double endedAfter = -1.0;
    bool reset = false;
};

// The length of the reply at the start of `received` as its headers announce it, or npos before
// they are whole.
size_t ReplyLength(const std::string& received, size_t from = 0)
{
    const size_t headersEnd = received.find("\r\n\r\n", from);
    const size_t length = received.find("Content-Length: ", from);
    if (headersEnd == std::string::npos || length > headersEnd)
        return std::string::npos;
    return headersEnd + 4 - from + std::stoul(received.substr(length + 16));
}

// Asks for a ghost and takes at most bytesPerSecond of it, through a receive buffer of that size
// (0: the system's); then asks `next` on the same connection, when one is given; then waits for the
// connection's end, for at most `seconds` in all.
Download ReadPaced(int port, const std::string& from, const std::string& request, const std::string& next,
                   double bytesPerSecond, int receiveBuffer, double seconds)
{
    LoopbackHttp client(port, from.c_str());
    if (receiveBuffer > 0)
        setsockopt(client.fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    Download download;
    client.Send(request);
    const auto start = std::chrono::steady_clock::now();
    size_t first = std::string::npos;
    while (SecondsSince(start) < seconds)
    {
        pollfd reset{client.fd, 0, 0};
        if (poll(&reset, 1, 0) == 1 && (reset.revents & POLLERR))
        {
            download.endedAfter = SecondsSince(start);
            download.reset = true;
            break;
        }
        char buffer[65536];
        const double due =
            bytesPerSecond * SecondsSince(start) - static_cast<double>(download.received.size());
        const size_t want =
            download.wholeAfter >= 0.0 ? sizeof buffer : static_cast<size_t>(std::clamp(due, 0.0, 65536.0));
        if (want > 0)
        {
            const ssize_t got = recv(client.fd, buffer, want, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            {
                download.endedAfter = SecondsSince(start);
                download.reset = got < 0 && errno == ECONNRESET;
                break;
            }
            if (got > 0)
                download.received.append(buffer, static_cast<size_t>(got));
            first = ReplyLength(download.received);
            if (download.wholeAfter < 0.0 && download.received.size() >= first)
            {
                download.wholeAfter = SecondsSince(start);
                if (!next.empty())
                    client.Send(next);
            }
            if (download.wholeAfter >= 0.0 && !next.empty() && download.received.size() > first)
                download.nextAnswered =
                    download.received.size() - first >= ReplyLength(download.received, first);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return download;
}

// Every reader that keeps above the server's floor (64 KB a second after its first 10 s) gets
// the whole ghost, on a connection kept alive or closed with the reply, and the connection then
// ends with a close, never a reset: the server paces and ends the reply by what the reader has
// taken, not by what it handed to the system. Readers of 10 KB a second are cut with a reset.
TEST(ScoreServerDownload, ReadersAboveTheFloorTakeTheWholeGhost)
{
    TempFolder folder;
    ScoreServer server(folder.path + "/scores.sqlite");
    ASSERT_NE(server.port, 0);
    // About 50 KB, 1.2 MB and 8 MB, each a run its time covers.
    std::vector<std::string> ghosts = {UploadForm::Ghost(1600, 100, 16), UploadForm::Ghost(39320, 2458, 16),
                                       UploadForm::LargestGhost()};
    std::vector<std::string> requests;
    for (size_t ghost = 0; ghost < ghosts.size(); ++ghost)
    {
        UploadForm form = UploadForm::Largest();
        form.ghost = ghosts[ghost];
        form.Set("uuid", std::string(39, '0') + std::to_string(ghost));
        LoopbackHttp client(server.port);
        client.Send(form.Request());
        const std::string reply = client.ReceiveReply(120000);
        const std::string key = "<Integer name=\"new_score_id\" value=\"";
        ASSERT_NE(reply.find(key), std::string::npos) << reply;
        requests.push_back("GET /game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                           std::to_string(std::stoi(reply.substr(reply.find(key) + key.size()))) +
                           "&uuid=x HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }

    struct Reader
    {
        size_t ghost;
        double kilobytesPerSecond;
        bool keptAlive;
        bool whole;
        int receiveBuffer;
    };
    std::vector<Reader> readers;
    for (size_t ghost = 0; ghost < ghosts.size(); ++ghost)
        for (double rate : {100.0, 200.0, 600.0})
            for (bool keptAlive : {true, false})
                readers.push_back({ghost, rate, keptAlive, true, 0});
    // Below 64 KB/s but above the floor for its 25 s: it has taken 50t KB and its buffer, the
    // floor asks 64(t - 10) KB.
    readers.push_back({1, 50.0, true, true, 0});
    // Two readers of 10 KB/s. With the system's buffer the server sees nothing taken while the
    // window stays shut, which on loopback lasts until 64 to 96 KB are read again, 6 s or more:
    // it is cut as stopped. With a buffer of 16 KB (the system doubles it) the server sees each few
    // KB taken: it is cut by the floor, 10t + 32 < 64(t - 10) from 12.4 s on, never in its first
    // 10 s.
    readers.push_back({1, 10.0, true, false, 0});
    const size_t floorCut = readers.size();
    readers.push_back({1, 10.0, true, false, 16384});
    // A connection kept alive serves a next request after the ghost, unless it has had its 30 s
    // by then: 8 MB at 200 KB/s takes 41 s.
    const auto AsksNext = [&](const Reader& reader)
    {
        return reader.keptAlive && reader.whole &&
               static_cast<double>(ghosts[reader.ghost].size()) / (reader.kilobytesPerSecond * 1024.0) < 30.0;
    };

    std::vector<Download> downloads(readers.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < readers.size(); ++i)
        threads.emplace_back(
            [&, i]
            {
                const Reader& reader = readers[i];
                const double bytesPerSecond = reader.kilobytesPerSecond * 1024.0;
                // Time for the whole ghost and the end of an idle connection; a reader that is cut
                // is cut within 20 s.
                const double seconds =
                    reader.whole ? static_cast<double>(ghosts[reader.ghost].size()) / bytesPerSecond + 20.0
                                 : 20.0;
                downloads[i] = ReadPaced(
                    server.port, "127.0.0." + std::to_string(10 + i),
                    requests[reader.ghost] + (reader.keptAlive ? "" : "Connection: close\r\n") + "\r\n",
                    AsksNext(reader) ? LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21")
                                     : "",
                    bytesPerSecond, reader.receiveBuffer, seconds);
            });
    for (std::thread& thread : threads)
        thread.join();

    for (size_t i = 0; i < readers.size(); ++i)
    {
        const Reader& reader = readers[i];
        const Download& download = downloads[i];
        const std::string& ghost = ghosts[reader.ghost];
        const std::string what =
            std::to_string(ghost.size()) + " bytes at " +
            std::to_string(static_cast<int>(reader.kilobytesPerSecond)) + " KB/s, " +
            (reader.keptAlive ? "kept alive" : "closed") + ": " + std::to_string(download.received.size()) +
            " bytes, whole after " + std::to_string(download.wholeAfter) + " s" +
            (download.nextAnswered ? ", next answered" : "") + ", ended after " +
            std::to_string(download.endedAfter) + " s" + (download.reset ? " by a reset" : "");
        EXPECT_EQ(download.wholeAfter >= 0.0, reader.whole) << what;
        EXPECT_GE(download.endedAfter, 0.0) << what;
        EXPECT_EQ(download.reset, !reader.whole) << what;
        if (i == floorCut)
        {
            EXPECT_GE(download.endedAfter, 10.0) << what;
            EXPECT_LE(download.endedAfter, 16.0) << what;
        }
        if (!reader.whole)
            continue;
        const size_t reply = ReplyLength(download.received);
        EXPECT_EQ(download.received.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << what;
        EXPECT_TRUE(reply != std::string::npos && reply >= ghost.size() &&
                    download.received.size() >= reply &&
                    download.received.compare(reply - ghost.size(), ghost.size(), ghost) == 0)
            << what;
        EXPECT_EQ(download.nextAnswered, AsksNext(reader)) << what;
    }
}

} // namespace
