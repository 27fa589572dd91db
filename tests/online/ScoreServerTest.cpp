#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"
#include "tests/online/UploadForm.h"

#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The score server against clients that do not behave like the game: each case sends its own
// bytes over a loopback connection to the running server.
namespace
{

bool Accepted(const std::string& reply)
{
    return reply.find("<Boolean name=\"was_successful\" value=\"1\" />") != std::string::npos;
}

int ScoreId(const std::string& reply)
{
    const std::string key = "<Integer name=\"new_score_id\" value=\"";
    const size_t at = reply.find(key);
    return at == std::string::npos ? 0 : std::stoi(reply.substr(at + key.size()));
}

// The lines of a text file, such as the server's log.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Status(const std::string& reply)
{
    return reply.substr(0, reply.find("\r\n"));
}

// A client address of its own for each number, all on loopback.
std::string Address(int client)
{
    return "127.0.0." + std::to_string(10 + client);
}

// A player's unique id for each number.
std::string PlayerId(int player)
{
    char id[41];
    std::snprintf(id, sizeof id, "%040x", player);
    return id;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The highest resident size the process has had, in megabytes.
long PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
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

    TempFolder folder;
    std::unique_ptr<ScoreServer> server;
};

// Sixteen of the largest uploads at once are all taken while the server stays within 80 MB
// (it peaks near 50 MB): each is spooled to a file and checked alone, and its ghost is written
// to the database in pieces.
TEST_F(ScoreServerTest, LargestUploadsAtOnceStayWithinTheirMemory)
{
    ScoreServer& scores = Start({"--uploads-per-minute", "16"});
    const UploadForm form = UploadForm::Largest();
    ASSERT_LE(form.ghost.size(), 8u * 1024 * 1024);
    const std::string request = form.Request();
    std::vector<std::string> replies(16);
    std::vector<std::thread> clients;
    // Four addresses, as one address holds at most four upload places.
    for (size_t i = 0; i < replies.size(); ++i)
        clients.emplace_back([&, i] { replies[i] = Ask(request, 120000, Address(static_cast<int>(i % 4))); });
    for (std::thread& client : clients)
        client.join();
    for (const std::string& reply : replies)
        EXPECT_TRUE(Accepted(reply)) << reply;
    const long peak = PeakMegabytes(scores.pid);
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, 80);
}

// Past its connection limit the server answers at once that it is busy and closes, and serves
// again once connections end.
TEST_F(ScoreServerTest, ConnectionsPastTheLimitAreTurnedAway)
{
    Start({"--max-connections", "4"});
    std::vector<std::unique_ptr<LoopbackHttp>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<LoopbackHttp>(server->port));
    bool closed = false;
    LoopbackHttp extra(server->port);
    const std::string refused = extra.ReceiveUntilClosed(10000, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Status(refused), "HTTP/1.1 503 Service Unavailable");

    held.clear();
    std::string reply;
    for (int attempt = 0; attempt < 20 && Status(reply) != "HTTP/1.1 200 OK"; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reply = Ask(LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21"));
    }
    EXPECT_EQ(Status(reply), "HTTP/1.1 200 OK");
}

// A level and friend group keep only the rows its tables can show, the ten best by time and
// the ten best by score; the ghost of any other row is gone.
TEST_F(ScoreServerTest, OnlyRowsATableShowsKeepTheirGhosts)
{
    Start({"--uploads-per-minute", "20"});
    std::vector<int> ids;
    for (int run = 1; run <= 12; ++run)
    {
        UploadForm form;
        form.Set("t", std::to_string(run + 3) + ".000000");
        // The last run is the slowest but scores best.
        form.Set("s", run == 12 ? "1000" : "0");
        form.Set("uuid", PlayerId(run));
        const std::string reply = Ask(form.Request(), 10000, Address(run));
        ASSERT_TRUE(Accepted(reply)) << reply;
        ids.push_back(ScoreId(reply));
    }
    const auto ghost = [&](int run) { return GhostStatus(ids[run - 1]); };
    EXPECT_EQ(ghost(1), "HTTP/1.1 200 OK");
    EXPECT_EQ(ghost(10), "HTTP/1.1 200 OK");
    EXPECT_EQ(ghost(11), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(ghost(12), "HTTP/1.1 200 OK");
}

// An address starts only so many uploads a minute; the next is refused before its body is read.
TEST_F(ScoreServerTest, UploadsFromOneAddressArePaced)
{
    Start({"--uploads-per-minute", "3"});
    const std::string request = UploadForm().Request();
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(Accepted(Ask(request)));
    LoopbackHttp client(server->port);
    client.Send(request);
    bool closed = false;
    const std::string refused = client.ReceiveUntilClosed(10000, closed);
    EXPECT_EQ(Status(refused), "HTTP/1.1 429 Too Many Requests");
    EXPECT_NE(refused.find("Too many uploads from your address: wait a minute."), std::string::npos);
    EXPECT_TRUE(closed);
}

// A request must arrive whole within ten seconds, however its bytes are spread: a client that
// sends a byte a second loses its connection instead of holding it for good.
TEST_F(ScoreServerTest, RequestsArriveWholeWithinTheirDeadline)
{
    Start();
    const struct
    {
        const char* what;
        std::string start;
    } cases[] = {
        {"headers", "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nX-Slow: "},
        {"small body",
         "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nContent-Type: multipart/form-data; "
         "boundary=b\r\nContent-Length: 5000\r\n\r\n--b\r\nContent-Disposition: form-data; name=\"lsi\""
         "\r\n\r\n"},
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<LoopbackHttp>> clients;
    std::vector<double> closedAfter;
    for (const auto& c : cases)
    {
        clients.push_back(std::make_unique<LoopbackHttp>(server->port));
        clients.back()->Send(c.start);
        closedAfter.push_back(-1.0);
    }
    const auto seconds = [&]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (seconds() < 22.0 && std::count(closedAfter.begin(), closedAfter.end(), -1.0) > 0)
        for (size_t i = 0; i < clients.size(); ++i)
        {
            if (closedAfter[i] >= 0.0)
                continue;
            bool closed = false;
            EXPECT_EQ(clients[i]->ReceiveUntilClosed(500, closed).find("200 OK"), std::string::npos);
            if (closed || !clients[i]->Send("a"))
                closedAfter[i] = seconds();
        }
    for (size_t i = 0; i < clients.size(); ++i)
    {
        EXPECT_GE(closedAfter[i], 9.0) << cases[i].what;
        EXPECT_LE(closedAfter[i], 20.0) << cases[i].what;
    }
}

// The body of a request the server does not read never passes as the next request on the
// connection: it is refused with the connection.
TEST_F(ScoreServerTest, ABodyIsNeverAnsweredAsARequest)
{
    Start();
    const std::string hidden = LoopbackHttp::Get("game_conn/upcheck.php?base_version=hidden");
    const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n\r\n";
    const std::string requests[] = {
        "POST /nothere HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + hidden,
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length +
            hidden,
    };
    for (const std::string& request : requests)
    {
        LoopbackHttp client(server->port);
        client.Send(request);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        EXPECT_EQ(received.find("HTTP/1.1 "), 0u) << request;
        EXPECT_EQ(received.find("HTTP/1.1 ", 1), std::string::npos) << received;
        EXPECT_EQ(received.find("is out."), std::string::npos) << received;
        EXPECT_TRUE(closed) << request;
    }
}

// An upload is taken only as the game writes it: printable names, and numbers in ASCII digits
// as its "%f" and "%d" write them.
TEST_F(ScoreServerTest, UploadsOnlyAsTheGameWritesThem)
{
    Start({"--uploads-per-minute", "20"});
    const std::string invalidName = "The level or friend group is not valid.";
    const std::string malformed = "The upload lacks a field or holds a malformed number.";
    const std::string notAscii = "The upload lacks a field or holds one the game would not send.";
    const struct
    {
        const char* part;
        const char* content;
        const std::string& reason;
    } cases[] = {
        {"lsi", "a%01.xml", invalidName},
        {"ldn", "Level%0AA", invalidName},
        {"fgsi", "wor%1Bld", invalidName},
        {"lsi", "a%7F.xml", invalidName},
        {"t", "\xD9\xA1\xD9\xA2", notAscii},
        {"t", "%D9%A1%D9%A2", malformed},
        {"t", "1_000", malformed},
        {"t", " 12 ", malformed},
        {"t", "12", malformed},
        {"s", "1_000", malformed},
        {"bt", " 12 ", malformed},
        {"d", "1", malformed},
    };
    for (const auto& c : cases)
    {
        UploadForm form;
        form.Set(c.part, c.content);
        const std::string reply = Ask(form.Request());
        EXPECT_FALSE(Accepted(reply)) << c.part << " " << c.content;
        EXPECT_NE(reply.find("<String name=\"desc\">" + c.reason + "</String>"), std::string::npos)
            << c.part << " " << c.content << "\n"
            << reply;
    }
    const std::string kept = Ask(UploadForm().Request());
    ASSERT_TRUE(Accepted(kept)) << kept;
    // The first row of the database; "%D9%A1" is the Arabic-Indic digit one.
    ASSERT_EQ(ScoreId(kept), 1);
    const struct
    {
        std::string request;
        const char* status;
    } reads[] = {
        {"game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x", "HTTP/1.1 200 OK"},
        {"game_conn/score_get.php?v=2012_12_21&lsi=a%01.xml&fgsi=world&itb=1&uuid=x",
         "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=1&uuid=x", "HTTP/1.1 200 OK"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=99999999999999999999&uuid=x",
         "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=%201%20&uuid=x", "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=%D9%A1&uuid=x", "HTTP/1.1 404 Not Found"},
    };
    for (const auto& read : reads)
        EXPECT_EQ(Status(Ask(LoopbackHttp::Get(read.request))), read.status) << read.request;
}

// A request whose body is framed two ways, by two lengths or by a length beside chunked coding,
// is refused with 400 and its connection closed: nothing after its head passes as a request.
TEST_F(ScoreServerTest, AmbiguousFramingIsRefused)
{
    Start();
    const std::string hidden = LoopbackHttp::Get("game_conn/upcheck.php?base_version=hidden");
    const std::string length = std::to_string(hidden.size());
    const std::string page =
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string upload = "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: multipart/form-data; boundary=b\r\n";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string requests[] = {
        page + "Content-Length: 0\r\nContent-Length: " + length + "\r\n\r\n" + hidden,
        page + "Content-Length: " + length + "\r\nContent-Length: 0\r\n\r\n" + hidden,
        page + "Content-Length: 5\r\n" + chunked + "\r\n0\r\n\r\n" + hidden,
        upload + "Content-Length: " + std::to_string(5 + hidden.size()) + "\r\n" + chunked + "\r\n0\r\n\r\n" +
            hidden,
        upload + chunked + "Content-Length: 5\r\n\r\n0\r\n\r\n" + hidden,
    };
    for (const std::string& request : requests)
    {
        LoopbackHttp client(server->port);
        client.Send(request);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        EXPECT_NE(Status(received).find(" 400 "), std::string::npos) << request << "\n" << received;
        EXPECT_EQ(received.find("HTTP/1.", 1), std::string::npos) << received;
        EXPECT_TRUE(closed) << request;
    }
}

// One address holds no more than its share of connections, and when the server is full the
// longest-waiting connection of the address that holds the most makes room for another address.
TEST_F(ScoreServerTest, OneAddressCannotHoldEveryConnection)
{
    Start({"--max-connections", "8", "--connections-per-address", "6"});
    std::vector<std::unique_ptr<LoopbackHttp>> held;
    for (int i = 0; i < 6; ++i)
        held.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
    LoopbackHttp beyondShare(server->port, Address(1).c_str());
    bool closed = false;
    EXPECT_EQ(Status(beyondShare.ReceiveUntilClosed(5000, closed)), "HTTP/1.1 503 Service Unavailable");
    EXPECT_TRUE(closed);
    for (int i = 0; i < 2; ++i)
        held.push_back(std::make_unique<LoopbackHttp>(server->port, Address(2).c_str()));
    const std::string upToDate = "Your game is up to date.";
    EXPECT_NE(Ask(LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21"), 5000, Address(3))
                  .find(upToDate),
              std::string::npos);
    // The room came from the first address's oldest connection; the second address's stay.
    held[0]->ReceiveUntilClosed(2000, closed);
    EXPECT_TRUE(closed);
    held[6]->ReceiveUntilClosed(500, closed);
    EXPECT_FALSE(closed);
}

// A connection that waits without sending closes after a few idle seconds, and one that asks
// again every two seconds still ends once its total time is up: no client keeps a connection by
// asking now and then.
TEST_F(ScoreServerTest, ConnectionsHaveAnIdleAndATotalLimit)
{
    Start();
    const std::string ask = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    LoopbackHttp idle(server->port);
    LoopbackHttp asking(server->port);
    const auto start = std::chrono::steady_clock::now();
    double idleEnd = -1.0, askingEnd = -1.0;
    int answers = 0;
    while (SecondsSince(start) < 45.0 && (idleEnd < 0.0 || askingEnd < 0.0))
    {
        bool closed = false;
        if (idleEnd < 0.0 && (idle.ReceiveUntilClosed(100, closed), closed))
            idleEnd = SecondsSince(start);
        if (askingEnd < 0.0 && SecondsSince(start) >= 2.0 * answers)
        {
            if (asking.Send(ask) && Status(asking.ReceiveReply(3000)) == "HTTP/1.1 200 OK")
                ++answers;
            else
                askingEnd = SecondsSince(start);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(idleEnd, 4.0);
    EXPECT_LE(idleEnd, 8.0);
    EXPECT_GE(askingEnd, 28.0);
    EXPECT_LE(askingEnd, 36.0);
    EXPECT_GE(answers, 14);
}

// A request the server cannot frame, or an upload that is not a form, is answered 400; each
// leaves one line in the log, which names no client address.
TEST_F(ScoreServerTest, MalformedRequestsGetA400AndOneLogLine)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string form = UploadForm().Request();
    const std::string part = "Content-Disposition: form-data; name=\"lsi\"";
    std::string oddDisposition = form;
    oddDisposition.replace(oddDisposition.find(part), part.size(), "Content-Disposition: form-data:;\t-*");
    std::string manyPartHeaders = form;
    manyPartHeaders.insert(manyPartHeaders.find(part), "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n");
    std::string noBoundary = form;
    noBoundary.replace(noBoundary.find("--------"), 8, "xxxxxxxx");
    const std::string requests[] = {
        oddDisposition,
        manyPartHeaders,
        noBoundary,
        "GET /game_conn/upcheck.php HTTP/1.1 and more\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /game_conn/upcheck.php HTTP/1.1\r\nNo colon here\r\n\r\n",
        "GET /game_conn/upcheck.php HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n",
        // Targets whose host cannot be read, one as it is framed, one only once it is used.
        "GET http://[::1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET http://xn--/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
    };
    for (const std::string& request : requests)
    {
        LoopbackHttp client(server->port, Address(7).c_str());
        client.Send(request);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        EXPECT_NE(Status(received).find(" 400 "), std::string::npos) << request.substr(0, 200) << "\n"
                                                                     << received;
        EXPECT_TRUE(closed);
    }
    server.reset();
    const std::vector<std::string> lines = Lines(log);
    EXPECT_EQ(lines.size(), std::size(requests));
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.rfind("400 ", 0), 0u) << line;
        EXPECT_EQ(line.find(Address(7)), std::string::npos) << line;
    }
}

// A target that names no path ("*", a host and port, an address without a path) is not found:
// answered 404 with one line of the log, never taken for the server's own error. A body after it
// is refused with the connection at once (before the 5 s an idle connection waits), never answered
// as a request.
TEST_F(ScoreServerTest, TargetsWithoutAPathAreNotFound)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string hidden = LoopbackHttp::Get("game_conn/upcheck.php?base_version=hidden");
    const std::string closing = "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string requests[] = {
        "OPTIONS * HTTP/1.1\r\n" + closing,
        "GET * HTTP/1.1\r\n" + closing,
        "CONNECT 127.0.0.1:8642 HTTP/1.1\r\n" + closing,
        "GET http://127.0.0.1 HTTP/1.1\r\n" + closing,
        "POST * HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(hidden.size()) +
            "\r\n\r\n" + hidden,
    };
    for (const std::string& request : requests)
    {
        LoopbackHttp client(server->port);
        client.Send(request);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(4000, closed);
        EXPECT_EQ(Status(received), "HTTP/1.1 404 Not Found") << request;
        EXPECT_EQ(received.find("HTTP/1.", 1), std::string::npos) << received;
        EXPECT_TRUE(closed) << request;
    }
    server.reset();
    const std::vector<std::string> lines = Lines(log);
    EXPECT_EQ(lines.size(), std::size(requests));
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("404 ", 0), 0u) << line;
}

// A client told that the server is busy may try again at once: only the uploads the server takes
// count against its address's uploads a minute.
TEST_F(ScoreServerTest, BusyRefusalsDoNotCountAgainstTheUploadPace)
{
    Start({"--uploads-per-minute", "4"});
    // Sixteen uploads that send no body, four from each of four addresses, hold every place.
    const std::string head =
        "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 8454144\r\n\r\n";
    std::vector<std::unique_ptr<LoopbackHttp>> stalled;
    for (int client = 0; client < 16; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1 + client / 4).c_str()));
        stalled.back()->Send(head);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string request = UploadForm().Request();
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(Status(Ask(request, 10000, Address(9))), "HTTP/1.1 503 Service Unavailable");
    stalled.clear();
    std::string reply;
    const auto start = std::chrono::steady_clock::now();
    while (SecondsSince(start) < 10.0 && Status(reply) != "HTTP/1.1 200 OK")
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        reply = Ask(request, 10000, Address(9));
    }
    EXPECT_TRUE(Accepted(reply)) << reply;
}

// A ghost the game would refuse to race is refused on upload and never stored: under a
// kilobyte however whole, of no blueprint that makes a replay, or of the player's car.
TEST_F(ScoreServerTest, GhostsTheGameRefusesAreNotStored)
{
    Start({"--uploads-per-minute", "20"});
    Vo::ReplayRecording empty;
    std::vector<uint8_t> emptyBytes;
    Vo::GhostFile::Write(empty, emptyBytes);
    ASSERT_EQ(emptyBytes.size(), 24u);
    const std::string small = UploadForm::Ghost(20, 20);
    ASSERT_LT(small.size(), 1024u);
    const std::string ghosts[] = {
        std::string(emptyBytes.begin(), emptyBytes.end()),
        small,
        UploadForm::Ghost(60, 60, 1, "Car"),
        UploadForm::Ghost(60, 60, 1, "nothing"),
        UploadForm::Ghost(60, 60, 1, "ghost_car\\"),
    };
    for (const std::string& ghost : ghosts)
    {
        UploadForm form;
        form.ghost = ghost;
        const std::string reply = Ask(form.Request());
        EXPECT_FALSE(Accepted(reply)) << ghost.size();
        EXPECT_NE(reply.find("The ghost is missing or not a valid ghost file."), std::string::npos) << reply;
    }
    EXPECT_EQ(Table("a.xml").find("<Score>"), std::string::npos);

    UploadForm whole;
    whole.ghost = UploadForm::Ghost(30, 30);
    ASSERT_GE(whole.ghost.size(), 1024u);
    const std::string reply = Ask(whole.Request());
    ASSERT_TRUE(Accepted(reply)) << reply;
    EXPECT_EQ(GhostStatus(ScoreId(reply)), "HTTP/1.1 200 OK");
}

// The database and its log stay within --max-disk-mb however levels are named: uploads to levels
// the game does not ship take room only from such levels, so a flood of them leaves the shipped
// level's table taking uploads and keeping its rows.
TEST_F(ScoreServerTest, DiskStaysWithinItsBudget)
{
    Start({"--max-disk-mb", "64", "--uploads-per-minute", "1000"});
    UploadForm form;
    // About 2 MB: sixteen cars over 4,000 ticks, a run of 240 s.
    form.ghost = UploadForm::Ghost(62000, 4000, 16);
    form.Set("t", "250.000000");
    const uintmax_t budget = 64u * 1024 * 1024;
    uintmax_t largest = 0;
    int accepted = 0;
    const auto flood = [&](int from, int to)
    {
        for (int level = from; level < to; ++level)
        {
            form.Set("lsi", "invented_" + std::to_string(level) + ".xml");
            accepted += Accepted(Ask(form.Request(), 30000, Address(1)));
            largest = std::max(largest, DiskBytes());
        }
    };
    flood(0, 40);
    EXPECT_EQ(accepted, 40);
    form.Set("lsi", "a.xml");
    form.Set("uuid", PlayerId(2));
    const std::string shipped = Ask(form.Request(), 30000, Address(2));
    ASSERT_TRUE(Accepted(shipped)) << shipped;
    flood(40, 60);
    EXPECT_EQ(accepted, 60);
    EXPECT_NE(
        Table("a.xml").find("<Integer name=\"score_id\" value=\"" + std::to_string(ScoreId(shipped)) + "\""),
        std::string::npos);
    EXPECT_EQ(GhostStatus(ScoreId(shipped)), "HTTP/1.1 200 OK");

    // Friend groups of the shipped level fill the budget in their turn; then a level the game
    // does not ship finds no room it may take.
    form.Set("lsi", "a.xml");
    for (int group = 0; group < 25; ++group)
    {
        form.Set("fgsi", "group" + std::to_string(group));
        EXPECT_TRUE(Accepted(Ask(form.Request(), 30000, Address(2))));
        largest = std::max(largest, DiskBytes());
    }
    form.Set("lsi", "invented_60.xml");
    const std::string refused = Ask(form.Request(), 30000, Address(1));
    EXPECT_NE(refused.find("The server has no room for this ghost."), std::string::npos) << refused;
    EXPECT_LE(largest, budget);
    EXPECT_LE(DiskBytes(), budget);
}

// An upload's reply names its row only while the row is kept: one that makes neither table is
// taken but named 0, and every id a reply names can be fetched.
TEST_F(ScoreServerTest, RepliesNameOnlyKeptRows)
{
    Start({"--uploads-per-minute", "20"});
    for (int player = 0; player <= 10; ++player)
    {
        UploadForm form;
        // The eleventh is slowest and scores no better: no table keeps it.
        form.Set("t", std::to_string(10 + player) + ".000000");
        form.Set("uuid", PlayerId(player));
        const std::string reply = Ask(form.Request(), 10000, Address(player));
        ASSERT_TRUE(Accepted(reply)) << reply;
        if (player < 10)
            EXPECT_EQ(GhostStatus(ScoreId(reply)), "HTTP/1.1 200 OK") << player;
        else
            EXPECT_EQ(ScoreId(reply), 0) << reply;
    }
}

// One address cannot wipe a table: a time shorter than the ghost's own run is refused, a table
// shows each player's best row alone and of one address three rows at most, so ten honest rows
// keep seven places however many rows one address posts.
TEST_F(ScoreServerTest, OneAddressCannotWipeATable)
{
    Start({"--uploads-per-minute", "30"});
    for (int player = 0; player < 10; ++player)
    {
        UploadForm form;
        form.Set("ui", std::string("P") + static_cast<char>('A' + player));
        form.Set("t", std::to_string(30 + player) + ".000000");
        form.Set("s", std::to_string(1000 + player));
        form.Set("uuid", PlayerId(player));
        ASSERT_TRUE(Accepted(Ask(form.Request(), 10000, Address(player))));
    }
    // The same player again, slower: the table keeps the better run alone.
    UploadForm again;
    again.Set("ui", "PA");
    again.Set("t", "45.000000");
    again.Set("uuid", PlayerId(0));
    EXPECT_TRUE(Accepted(Ask(again.Request(), 10000, Address(0))));

    const std::string evil = Address(20);
    UploadForm fake;
    fake.Set("ui", "EVL");
    fake.Set("s", "999999999");
    // The default ghost is a run of 3.6 s.
    fake.Set("t", "0.010000");
    const std::string refused = Ask(fake.Request(), 10000, evil);
    EXPECT_FALSE(Accepted(refused));
    EXPECT_NE(refused.find("The time is shorter than the ghost's run."), std::string::npos) << refused;
    fake.Set("t", "4.000000");
    for (int row = 0; row < 10; ++row)
    {
        fake.Set("uuid", PlayerId(100 + row));
        EXPECT_TRUE(Accepted(Ask(fake.Request(), 10000, evil)));
    }
    for (bool timeRanked : {true, false})
    {
        const std::string table = Table("a.xml", timeRanked);
        EXPECT_EQ(Count(table, "<Score>"), 10) << table;
        EXPECT_EQ(Count(table, ">EVL<"), 3) << table;
        // Its better run is the first player's best time, but the last of the ten by score.
        EXPECT_EQ(Count(table, ">PA<"), timeRanked ? 1 : 0) << table;
    }
}

// Behind a proxy every player comes from one address: the operator lets a table show more
// rows of one address.
TEST_F(ScoreServerTest, RowsOfOneAddressAreTheOperatorsChoice)
{
    Start({"--uploads-per-minute", "20", "--rows-per-address", "10"});
    for (int player = 0; player < 10; ++player)
    {
        UploadForm form;
        form.Set("t", std::to_string(10 + player) + ".000000");
        form.Set("uuid", PlayerId(player));
        ASSERT_TRUE(Accepted(Ask(form.Request())));
    }
    EXPECT_EQ(Count(Table("a.xml"), "<Score>"), 10);
}

// A time is taken only when a run of that time can have recorded the ghost: the replay samples
// each object once a tick of 0.06 s, so a ghost of n states of one car lasts n ticks, and a
// race's ghost is no longer than its run. A stunt run is ranked with its time limit while its
// car coasts on for up to 30 s more.
TEST_F(ScoreServerTest, TimesAgreeWithTheirGhosts)
{
    Start({"--uploads-per-minute", "20"});
    const struct
    {
        const char* level;
        uint32_t states;
        uint32_t ticks;
        const char* time;
        bool taken;
    } cases[] = {
        {"a.xml", 60, 60, "3.550000", true},
        {"a.xml", 60, 60, "3.450000", false},
        {"a.xml", 60, 60, "1000.000000", true},
        {"a.xml", 60, 1, "1.000000", false},
        {"stunt_1.xml", 2417, 2417, "120.000000", true},
        {"stunt_1.xml", 2583, 2583, "120.000000", false},
        {"a.xml", 2417, 2417, "120.000000", false},
    };
    for (const auto& c : cases)
    {
        UploadForm form;
        form.ghost = UploadForm::Ghost(c.states, c.ticks);
        form.Set("lsi", c.level);
        form.Set("t", c.time);
        const std::string reply = Ask(form.Request());
        EXPECT_EQ(Accepted(reply), c.taken) << c.level << " " << c.states << " " << c.time << "\n" << reply;
        if (!c.taken)
        {
            EXPECT_NE(reply.find("The time is shorter than the ghost's run."), std::string::npos) << reply;
        }
    }
}

// Uploads that stop sending lose their places within seconds, and one address holds at most its
// share of them: another address's upload is taken soon after sixteen uploads stalled.
TEST_F(ScoreServerTest, StalledUploadsLoseTheirPlaces)
{
    Start({"--uploads-per-minute", "100"});
    const std::string head =
        "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 8454144\r\n\r\n";
    std::vector<std::unique_ptr<LoopbackHttp>> stalled;
    int turnedAway = 0;
    for (int client = 0; client < 8; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
        stalled.back()->Send(head);
        turnedAway += Status(stalled.back()->ReceiveReply(300)) == "HTTP/1.1 503 Service Unavailable";
    }
    // The first address's share is four places.
    EXPECT_EQ(turnedAway, 4);
    for (int client = 0; client < 12; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(2 + client / 4).c_str()));
        stalled.back()->Send(head);
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string request = UploadForm().Request();
    EXPECT_EQ(Status(Ask(request, 10000, Address(9))), "HTTP/1.1 503 Service Unavailable");
    std::string reply;
    while (SecondsSince(start) < 20.0 && !Accepted(reply))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        reply = Ask(request, 10000, Address(9));
    }
    EXPECT_TRUE(Accepted(reply)) << reply;
    EXPECT_LE(SecondsSince(start), 10.0);
}

// Clients that stop reading a ghost do not keep other addresses out, and lose their connections
// within seconds, before the ghost is theirs.
TEST_F(ScoreServerTest, StalledReadersLoseTheirConnections)
{
    Start();
    const std::string posted = Ask(UploadForm::Largest().Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    const std::string request = LoopbackHttp::Get(
        "game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x");
    std::vector<std::unique_ptr<LoopbackHttp>> readers;
    for (int reader = 0; reader < 64; ++reader)
    {
        readers.push_back(std::make_unique<LoopbackHttp>(server->port, Address(reader / 8).c_str()));
        const int small = 4096;
        setsockopt(readers.back()->fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        readers.back()->Send(request);
    }
    EXPECT_EQ(Status(Table("a.xml")), "HTTP/1.1 200 OK");
    std::this_thread::sleep_for(std::chrono::seconds(12));
    int cut = 0;
    for (const auto& reader : readers)
    {
        bool closed = false;
        const std::string received = reader->ReceiveUntilClosed(20000, closed);
        cut += closed && received.size() < UploadForm::LargestGhost().size();
    }
    EXPECT_EQ(cut, 64);
}

// No read holds a snapshot of the database while its client drains it, so the database's log
// stays small while a ghost is downloaded beside uploads of the largest ghosts.
TEST_F(ScoreServerTest, LogStaysSmallBesideALongDownload)
{
    Start({"--uploads-per-minute", "100"});
    const UploadForm largest = UploadForm::Largest();
    const std::string posted = Ask(largest.Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    LoopbackHttp download(server->port, Address(1).c_str());
    download.Send(LoopbackHttp::Get(
        "game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x"));
    std::atomic<bool> done{false};
    std::atomic<uintmax_t> largestLog{0};
    size_t downloaded = 0;
    // At 128 KB a second the ghost takes longer than the uploads.
    std::thread reader(
        [&]
        {
            char buffer[65536];
            while (!done)
            {
                const ssize_t got = recv(download.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                downloaded += got > 0 ? static_cast<size_t>(got) : 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
    std::thread watcher(
        [&]
        {
            while (!done)
            {
                std::error_code error;
                const uintmax_t size = std::filesystem::file_size(Database() + "-wal", error);
                largestLog = std::max<uintmax_t>(largestLog, error ? 0 : size);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    for (int upload = 0; upload < 10; ++upload)
        EXPECT_TRUE(Accepted(Ask(largest.Request(), 120000, Address(2 + upload % 4))));
    done = true;
    reader.join();
    watcher.join();
    EXPECT_GT(downloaded, 0u);
    EXPECT_LT(downloaded, largest.ghost.size());
    EXPECT_LE(largestLog, 24u * 1024 * 1024);
}

// A client that half-closes once its request is sent gets its whole reply, then the close; the
// log names each reply as it was sent.
TEST_F(ScoreServerTest, HalfClosedClientsGetTheirWholeReply)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const UploadForm form;
    const std::string posted = Ask(form.Request());
    ASSERT_TRUE(Accepted(posted)) << posted;
    const struct
    {
        std::string path;
        std::string ends;
    } reads[] = {
        {"game_conn/upcheck.php?base_version=2012_12_21", "</UpdateInfo>\n"},
        {"game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x", "</ScoreSet>\n"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x",
         form.ghost},
    };
    for (const auto& read : reads)
    {
        LoopbackHttp client(server->port);
        client.Send(LoopbackHttp::Get(read.path));
        shutdown(client.fd, SHUT_WR);
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        EXPECT_EQ(Status(received), "HTTP/1.1 200 OK") << read.path;
        EXPECT_TRUE(received.size() > read.ends.size() &&
                    received.compare(received.size() - read.ends.size(), read.ends.size(), read.ends) == 0)
            << read.path << " " << received.size() << " bytes";
        EXPECT_TRUE(closed) << read.path;
    }
    server.reset();
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"200 POST /game_conn/score_upload_with_ghost.php",
                                                   "200 GET /game_conn/upcheck.php",
                                                   "200 GET /game_conn/score_get.php",
                                                   "200 GET /game_conn/ghost_get.php"}));
}

// A connection is under way from its request's first byte: when another address needs room,
// a connection of the full address that waits without a request gives it, never one whose
// request is arriving, which is answered once it is whole.
TEST_F(ScoreServerTest, ARequestUnderWayKeepsItsConnection)
{
    const std::string log = folder.path + "/server.log";
    Start({"--max-connections", "4", "--connections-per-address", "4"}, log);
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const size_t lineEnd = request.find("\r\n") + 2;
    // The oldest connection has sent its request's first line.
    LoopbackHttp asking(server->port, Address(1).c_str());
    asking.Send(request.substr(0, lineEnd));
    std::vector<std::unique_ptr<LoopbackHttp>> waiting;
    for (int i = 0; i < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waiting.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Status(Ask(request, 5000, Address(2))), "HTTP/1.1 200 OK");
    asking.Send(request.substr(lineEnd));
    EXPECT_EQ(Status(asking.ReceiveReply(5000)), "HTTP/1.1 200 OK");
    bool closed = false;
    waiting[0]->ReceiveUntilClosed(2000, closed);
    EXPECT_TRUE(closed) << "the oldest waiting connection made the room";
    server.reset();
    for (const std::string& line : Lines(log))
        EXPECT_EQ(line, "200 GET /game_conn/upcheck.php");
}

// One address opening connections far past the server's open files, each asking for a table
// and left unread, neither keeps another address's reads and upload from their replies nor fills
// the log: the server keeps room for its own files (an upload's among them) below its limit, and
// sums the refusals up in a line an interval.
TEST_F(ScoreServerTest, AFloodOfConnectionsStaysWithinTheOpenFileLimit)
{
    const std::string log = folder.path + "/server.log";
    const int openFiles = 192;
    Start({}, log, openFiles);
    const std::string table =
        LoopbackHttp::Get("game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x");
    std::atomic<bool> flooding{true};
    std::atomic<int> mostOpen{0};
    std::thread watcher(
        [&]
        {
            const std::string descriptors = "/proc/" + std::to_string(server->pid) + "/fd";
            while (flooding)
            {
                std::error_code error;
                const auto open = std::distance(std::filesystem::directory_iterator(descriptors, error),
                                                std::filesystem::directory_iterator());
                mostOpen = std::max(mostOpen.load(), static_cast<int>(open));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    std::thread flood(
        [&]
        {
            // 300 connections a second, each closed a second after it opened.
            std::deque<std::pair<std::chrono::steady_clock::time_point, std::unique_ptr<LoopbackHttp>>> open;
            const auto start = std::chrono::steady_clock::now();
            for (int opened = 0; SecondsSince(start) < 3.0; ++opened)
            {
                std::this_thread::sleep_until(start + std::chrono::microseconds(3333 * opened));
                open.emplace_back(std::chrono::steady_clock::now(),
                                  std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
                open.back().second->Send(table);
                while (SecondsSince(open.front().first) >= 1.0)
                    open.pop_front();
            }
            flooding = false;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int reads = 0;
    while (flooding)
    {
        const std::string reply = Ask(table, 5000, Address(2));
        EXPECT_EQ(Status(reply), "HTTP/1.1 200 OK") << "read " << reads;
        if (++reads == 4)
        {
            const std::string posted = Ask(UploadForm().Request(), 5000, Address(2));
            EXPECT_TRUE(Accepted(posted)) << posted;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    flood.join();
    watcher.join();
    EXPECT_GE(reads, 5);
    // Room for sixteen uploads' files at every moment.
    EXPECT_GT(mostOpen, 0);
    EXPECT_LE(mostOpen + 16, openFiles);
    server.reset();
    int refusals = 0, others = 0;
    for (const std::string& line : Lines(log))
    {
        if (line.rfind("503 refused ", 0) == 0)
            ++refusals;
        else if (line != "200 GET /game_conn/score_get.php" && line != "200 POST /game_conn/score_upload_with_ghost.php" &&
                 line.rfind("--max-connections 256: ", 0) != 0)
        {
            ++others;
            ADD_FAILURE() << line.substr(0, 300);
        }
        if (others > 5)
            break;
    }
    EXPECT_GE(refusals, 1);
    EXPECT_LE(refusals, 2);
}

// A reader that takes most of a large ghost at once and then stops is reset once it has stood
// still for the stall time (5 s), long before its pace would fall under the floor (64 KB a second
// after 10 s: over a minute and a half for 6 MB).
TEST_F(ScoreServerTest, AReaderThatStopsIsCutAtTheStallTime)
{
    Start();
    const std::string posted = Ask(UploadForm::Largest().Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    LoopbackHttp reader(server->port);
    // A small receive buffer, so that the system cannot take the rest of the ghost for it.
    const int small = 65536;
    setsockopt(reader.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    reader.Send(LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                  std::to_string(ScoreId(posted)) + "&uuid=x"));
    size_t taken = 0;
    const auto start = std::chrono::steady_clock::now();
    while (taken < 6u * 1024 * 1024 && SecondsSince(start) < 20.0)
    {
        pollfd readable{reader.fd, POLLIN, 0};
        if (poll(&readable, 1, 1000) != 1)
            continue;
        char buffer[65536];
        const ssize_t got = recv(reader.fd, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << "ended after " << taken << " bytes";
        taken += static_cast<size_t>(got);
    }
    ASSERT_GE(taken, 6u * 1024 * 1024);
    const auto stopped = std::chrono::steady_clock::now();
    // Nothing more is read: the reset is seen as it arrives.
    bool reset = false;
    while (!reset && SecondsSince(stopped) < 15.0)
    {
        pollfd ended{reader.fd, 0, 0};
        reset = poll(&ended, 1, 100) == 1 && (ended.revents & (POLLERR | POLLHUP));
    }
    EXPECT_TRUE(reset);
    EXPECT_GE(SecondsSince(stopped), 4.0);
    EXPECT_LE(SecondsSince(stopped), 8.0);
}

// An IPv6 client is known by its /64 network, the least a provider hands out: two addresses of
// one network share one address's connections, uploads and rows, while another network has its
// own. Run in a network of the test's own, where three IPv6 addresses are this machine's.
TEST_F(ScoreServerTest, AnIPv6ClientIsKnownByItsNetwork)
{
    if (::unshare(CLONE_NEWNET) != 0 ||
        std::system("ip link set lo up && ip -6 addr add fd00:0:0:1::a/64 dev lo nodad && "
                    "ip -6 addr add fd00:0:0:1::b/64 dev lo nodad && "
                    "ip -6 addr add fd00:0:0:2::a/64 dev lo nodad") != 0)
        GTEST_SKIP() << "no network namespace of our own (needs root)";
    Start({"--host", "::", "--connections-per-address", "2", "--uploads-per-minute", "2", "--rows-per-address",
           "1"});
    const std::string first = "fd00:0:0:1::a", second = "fd00:0:0:1::b", other = "fd00:0:0:2::a";
    {
        LoopbackHttp a(server->port, first.c_str()), b(server->port, first.c_str());
        ASSERT_TRUE(a.Connected());
        bool closed = false;
        LoopbackHttp sameNetwork(server->port, second.c_str());
        EXPECT_EQ(Status(sameNetwork.ReceiveUntilClosed(5000, closed)), "HTTP/1.1 503 Service Unavailable");
        EXPECT_EQ(Status(Ask(LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21"), 5000, other)),
                  "HTTP/1.1 200 OK");
    }
    // The network's two uploads a minute go to its two addresses; its table rows are one.
    const auto upload = [&](int player, const std::string& from)
    {
        UploadForm form;
        form.Set("uuid", PlayerId(player));
        form.Set("t", std::to_string(10 + player) + ".000000");
        std::string reply;
        // The connections above may still be closing.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            reply = Ask(form.Request(), 10000, from);
            if (Status(reply) != "HTTP/1.1 503 Service Unavailable")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return reply;
    };
    EXPECT_TRUE(Accepted(upload(1, first)));
    EXPECT_TRUE(Accepted(upload(2, second)));
    EXPECT_EQ(Status(upload(3, second)), "HTTP/1.1 429 Too Many Requests");
    EXPECT_TRUE(Accepted(upload(4, other)));
    const std::string table = LoopbackHttp::Get("game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x");
    EXPECT_EQ(Count(Ask(table, 10000, other), "<Score>"), 2);
}

// Without aiohttp the server says which package is missing, and for which interpreter.
TEST(ScoreServerStart, NamesTheMissingPackage)
{
    TempFolder folder;
    // Without its site folder the interpreter has none of Debian's packages.
    const std::string command = "timeout 20 " + std::string(TARVIC_SERVER_PYTHON) +
                                " -S " TARVIC_SOURCE_DIR "/server/tarvic_score_server.py --port 0 --db '" +
                                folder.path + "/scores.sqlite' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        said.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_NE(said.find("aiohttp is missing"), std::string::npos) << said;
    EXPECT_NE(said.find("python3-aiohttp"), std::string::npos) << said;
}

} // namespace
