#include "tests/hexmoor/TempFolder.h"
#include "tests/online/LoopbackHttp.h"
#include "tests/online/SiteServers.h"
#include "tests/online/UploadForm.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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

std::string Status(const std::string& reply)
{
    return reply.substr(0, reply.find("\r\n"));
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
    ScoreServer& Start(const std::vector<std::string>& options = {})
    {
        server = std::make_unique<ScoreServer>(folder.path + "/scores.sqlite", options);
        EXPECT_NE(server->port, 0);
        return *server;
    }

    // One request on a connection of its own, and its reply.
    std::string Ask(const std::string& request, int milliseconds = 10000) const
    {
        LoopbackHttp client(server->port);
        client.Send(request);
        return client.ReceiveReply(milliseconds);
    }

    TempFolder folder;
    std::unique_ptr<ScoreServer> server;
};

// Sixteen of the largest uploads at once are all taken while the server stays within 256 MB;
// each used to hold its body several times over in memory.
TEST_F(ScoreServerTest, LargestUploadsAtOnceStayWithinTheirMemory)
{
    ScoreServer& scores = Start({"--uploads-per-minute", "16"});
    UploadForm form;
    form.ghost = UploadForm::LargestGhost();
    ASSERT_LE(form.ghost.size(), 8u * 1024 * 1024);
    const std::string request = form.Request();
    std::vector<std::string> replies(16);
    std::vector<std::thread> clients;
    for (std::string& reply : replies)
        clients.emplace_back([&] { reply = Ask(request, 120000); });
    for (std::thread& client : clients)
        client.join();
    for (const std::string& reply : replies)
        EXPECT_TRUE(Accepted(reply)) << reply;
    const long peak = PeakMegabytes(scores.pid);
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, 256);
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
        form.Set("t", std::to_string(run) + ".000000");
        // The last run is the slowest but scores best.
        form.Set("s", run == 12 ? "1000" : "0");
        const std::string reply = Ask(form.Request());
        ASSERT_TRUE(Accepted(reply)) << reply;
        ids.push_back(ScoreId(reply));
    }
    const auto ghost = [&](int run) {
        return Status(Ask(LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                            std::to_string(ids[run - 1]) + "&uuid=x")));
    };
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
        {"small body", "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nContent-Type: multipart/form-data; "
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
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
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
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + hidden,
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
        {"lsi", "a%01.xml", invalidName}, {"ldn", "Level%0AA", invalidName}, {"fgsi", "wor%1Bld", invalidName},
        {"lsi", "a%7F.xml", invalidName}, {"t", "\xD9\xA1\xD9\xA2", notAscii}, {"t", "%D9%A1%D9%A2", malformed},
        {"t", "1_000", malformed},        {"t", " 12 ", malformed},            {"t", "12", malformed},
        {"s", "1_000", malformed},        {"bt", " 12 ", malformed},           {"d", "1", malformed},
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
        {"game_conn/score_get.php?v=2012_12_21&lsi=a%01.xml&fgsi=world&itb=1&uuid=x", "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=1&uuid=x", "HTTP/1.1 200 OK"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=99999999999999999999&uuid=x", "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=%201%20&uuid=x", "HTTP/1.1 404 Not Found"},
        {"game_conn/ghost_get.php?v=2012_12_21&score_id=%D9%A1&uuid=x", "HTTP/1.1 404 Not Found"},
    };
    for (const auto& read : reads)
        EXPECT_EQ(Status(Ask(LoopbackHttp::Get(read.request))), read.status) << read.request;
}

} // namespace
