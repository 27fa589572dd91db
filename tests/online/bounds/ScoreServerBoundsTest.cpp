#include "tests/online/ScoreServerTest.h"
#include "tests/online/UploadForm.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// What a client can make the score server hold: the requests it reads ahead of a reply, in bytes;
// the size of one head; the log's lines; and what follows a request it refuses.
namespace
{

class ScoreServerBounds : public ScoreServerTest
{
protected:
    // The resident size the server has now, in megabytes, which becomes its peak from here on.
    long ResetPeak() const
    {
        std::ofstream(std::string("/proc/") + std::to_string(server->pid) + "/clear_refs") << "5";
        return PeakMegabytes(server->pid);
    }

    // The log's lines and the requests its summaries count as left out, and the most addresses one
    // summary names.
    struct Log
    {
        std::vector<std::string> lines;
        int summed = 0;
        int addresses = 0;
    };
    static Log ReadLog(const std::string& path)
    {
        Log log;
        log.lines = Lines(path);
        for (const std::string& line : log.lines)
        {
            int more = 0, addresses = 0;
            if (std::sscanf(line.c_str(), "%d more requests of %d addresses", &more, &addresses) == 2)
            {
                log.summed += more;
                log.addresses = std::max(log.addresses, addresses);
            }
        }
        return log;
    }

    static int CountLines(const Log& log, const std::string& start)
    {
        int count = 0;
        for (const std::string& line : log.lines)
            count += line.rfind(start, 0) == 0;
        return count;
    }

    // The whole seconds of the log's budget that lines written within `seconds` can fall in: the
    // one they start in and one for each second begun after it.
    static int BudgetSeconds(double seconds) { return static_cast<int>(seconds) + 2; }

    // The log's lines beside the requests' own within `seconds`: a summary of the requests left
    // out and a count of refused connections, each at most every 10 s and once more at the stop.
    static int ReportLines(double seconds) { return 2 * (static_cast<int>(seconds / 10.0) + 1); }
};

// Clients that ask for the largest ghost, read none of it and send request after request behind
// it hold a few hundred kilobytes each of the server's memory: no more than 16 KB of heads and
// framing past the oldest head waiting, and a head of at most 16 KB, refused beyond it. Each
// connection is reset when its ghost has stood still for the stall time (5 s).
TEST_F(ScoreServerBounds, RequestsReadAheadOfAStalledGhostHoldFewBytes)
{
    std::string longLines, shortLines;
    for (int line = 0; line < 31; ++line)
        longLines += "X-Line-" + std::to_string(line) + ": " + std::string(8150, 'a') + "\r\n";
    for (int line = 0; line < 12; ++line)
        shortLines += "X-Line-" + std::to_string(line) + ": " + std::string(1000, 'a') + "\r\n";
    const std::string get =
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::string chunks = get + "Transfer-Encoding: chunked\r\n\r\n";
    for (int chunk = 0; chunk < 200000; ++chunk)
        chunks += "1\r\na\r\n";
    const auto heads = [&](const std::string& lines)
    {
        std::string requests;
        for (int head = 0; head < 40; ++head)
            requests += get + lines + "\r\n";
        return requests;
    };
    // 31 lines of 8,150 bytes pass the head's 16 KB; 12 of 1,000 bytes do not, so 16 KB of such
    // heads wait. 32 connections may add 100 MB to what the server held, and 256 connections at the
    // bound the 120 MB docs/online.md states.
    const struct
    {
        const char* name;
        std::string behind;
        int addresses;
        long megabytes;
    } cases[] = {
        {"40 heads of 31 lines of 8,150 bytes", heads(longLines), 4, 100},
        {"40 heads of 12 lines of 1,000 bytes", heads(shortLines), 4, 100},
        {"200,000 chunks of one byte", chunks, 4, 100},
        {"40 heads of 12 lines of 1,000 bytes, 256 connections", heads(shortLines), 32, 120},
        {"200,000 chunks of one byte, 256 connections", chunks, 32, 120},
    };
    for (const auto& each : cases)
    {
        // A database of its own, whose table takes the upload.
        server.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(Database() + suffix);
        Start();
        const std::string posted = Ask(UploadForm::Largest().Request(), 120000);
        ASSERT_TRUE(Accepted(posted)) << posted;
        const std::string ghost = LoopbackHttp::Get(
            "game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x");
        const long before = ResetPeak();
        std::vector<std::unique_ptr<LoopbackHttp>> clients;
        std::vector<std::thread> senders;
        for (int i = 0; i < each.addresses * 8; ++i)
        {
            clients.push_back(std::make_unique<LoopbackHttp>(
                server->port, ("127.0.2." + std::to_string(1 + i / 8)).c_str()));
            senders.emplace_back(
                [&, client = clients.back().get()]
                {
                    if (client->Send(ghost) && client->Send(each.behind))
                    {
                        // What the system holds of the requests may leave the client before the
                        // server reads it: the server has had all it will once it resets.
                        pollfd ended{client->fd, 0, 0};
                        poll(&ended, 1, 30000);
                    }
                });
        }
        for (std::thread& sender : senders)
            sender.join();
        const long peak = PeakMegabytes(server->pid);
        std::printf("%s: %ld MB before, peak %ld MB\n", each.name, before, peak);
        EXPECT_LE(peak - before, each.megabytes) << each.name;
        clients.clear();
    }
}

// A request the server refuses as it reads it, a request line too long or a head too large, is
// answered and its connection closed, however much more the client sends: the client reads the
// refusal before the close, never a reset. A head the size the game's are is answered.
TEST_F(ScoreServerBounds, OversizedRequestsAreAnsweredBeforeTheClose)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const auto head = [](int lines, int bytes)
    {
        std::string request = "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: "
                              "127.0.0.1\r\nConnection: close\r\n";
        for (int line = 0; line < lines; ++line)
            request += "X-Line-" + std::to_string(line) + ": " + std::string(bytes, 'a') + "\r\n";
        return request + "\r\n";
    };
    const struct
    {
        std::string request;
        const char* status;
    } cases[] = {
        {"GET /" + std::string(20 * 1024, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"GET /" + std::string(100 * 1024, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {head(20, 1000), "HTTP/1.1 431 Request Header Fields Too Large"},
        {head(31, 8150), "HTTP/1.1 431 Request Header Fields Too Large"},
        {head(8, 1000), "HTTP/1.1 200 OK"},
    };
    for (const auto& each : cases)
    {
        LoopbackHttp client(server->port);
        std::thread sender([&] { client.Send(each.request); });
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        sender.join();
        // aiohttp answers its own refusals in HTTP/1.0.
        EXPECT_EQ(Status(received).substr(8), std::string(each.status).substr(8)) << each.request.size();
        EXPECT_TRUE(closed && client.orderly) << each.request.size();
    }
    server.reset();
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), std::size(cases)) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2], "431 request head over 16384 bytes");
    EXPECT_EQ(lines[4], "200 GET /game_conn/upcheck.php");
}

// A request refused as it is read, a target aiohttp cannot make an address of or a head too large,
// sent in one write behind two requests and before 256 KB more is answered after their replies,
// and its connection ends with the end of the server's bytes, never a reset, though the client
// was still sending.
TEST_F(ScoreServerBounds, ARefusalFollowsTheRepliesToTheRequestsBeforeIt)
{
    Start();
    const std::string get = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    std::string largeHead =
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int line = 0; line < 20; ++line)
        largeHead += "X-Line-" + std::to_string(line) + ": " + std::string(1000, 'a') + "\r\n";
    const struct
    {
        std::string refused;
        const char* status;
    } cases[] = {
        {"GET http://[::1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {largeHead + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto& each : cases)
    {
        LoopbackHttp client(server->port);
        std::thread sender([&] { client.Send(get + get + each.refused + std::string(256 * 1024, 'x')); });
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        sender.join();
        std::vector<std::string> statuses;
        for (size_t at = received.find("HTTP/1."); at != std::string::npos;
             at = received.find("HTTP/1.", at + 1))
            statuses.push_back(Status(received.substr(at)));
        EXPECT_EQ(statuses, (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK", each.status}));
        EXPECT_TRUE(closed && client.orderly) << each.status;
    }
}

// Requests sent in one write behind an upload, whose body the server parses as it arrives, are
// each answered before a request it refuses behind them: a malformed request line, a target
// aiohttp cannot make an address of, a header line ended by CR CR LF, a control byte in the
// target, or the same with the good request's head split across two writes at its end. A head
// whose blank line is a CR and a letter, or whose last header is empty and ended by a lone CR,
// as aiohttp's parser reads them, is answered before the refusal behind it; an upload whose
// length has thousands of leading zeros is refused (the game writes none), not dropped; a page
// asked for with a body is refused and its connection closes with that refusal, whatever follows.
TEST_F(ScoreServerBounds, NoReplyIsLostBeforeARefusal)
{
    Start();
    const std::string upload = UploadForm().Request();
    const std::string get = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const std::string ok = "200", bad = "400";
    const std::string crLetter = get.substr(0, get.size() - 2) + "\rX";
    // Its length written with more leading zeros than a number Python reads at once.
    std::string zeros = upload;
    zeros.insert(zeros.find("Content-Length: ") + 16, std::string(5000, '0'));
    const struct
    {
        const char* what;
        std::string first, second;
        std::vector<std::string> statuses;
    } cases[] = {
        {"a malformed request line", upload + get + "NOT A REQUEST\r\n\r\n", "", {ok, ok, bad}},
        {"a bad target", upload + get + "GET http://[::1 HTTP/1.1\r\nHost: a\r\n\r\n", "", {ok, ok, bad}},
        {"a CR CR LF line end", upload + get + "GET / HTTP/1.1\r\nHost: a\r\r\n\r\n", "", {ok, ok, bad}},
        {"a control byte", upload + get + "GET /\x01 HTTP/1.1\r\nHost: a\r\n\r\n", "", {ok, ok, bad}},
        {"a head split at its end", upload + get.substr(0, get.size() - 1),
         "\nNOT A REQUEST\r\n\r\n", {ok, ok, bad}},
        {"a blank line of a CR and a letter", crLetter + "NOT A REQUEST\r\n\r\n", "", {ok, bad}},
        {"an empty value ended by a lone CR",
         upload + get.substr(0, get.size() - 2) + "X-a:\r\r\nNOT A REQUEST\r\n\r\n", "", {ok, ok, bad}},
        {"a length of thousands of digits", zeros + get, "", {"413"}},
        {"a page asked for with a body",
         "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nbody"
         "GET http://[::1 HTTP/1.1\r\nHost: a\r\n\r\n",
         "", {bad}},
    };
    for (const auto& each : cases)
    {
        LoopbackHttp client(server->port);
        client.Send(each.first);
        if (!each.second.empty())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            client.Send(each.second);
        }
        bool closed = false;
        const std::string received = client.ReceiveUntilClosed(10000, closed);
        // The status codes: aiohttp's own refusals say HTTP/1.0.
        std::vector<std::string> statuses;
        for (size_t at = received.find("HTTP/1."); at != std::string::npos; at = received.find("HTTP/1.", at + 1))
            statuses.push_back(received.substr(at + 9, 3));
        EXPECT_EQ(statuses, each.statuses) << each.what;
        EXPECT_TRUE(closed) << each.what;
    }
}

// Bytes sent behind an upgrade or CONNECT in the same write are never parsed: the request is
// refused with one line of the log, and what follows it, here a malformed request, adds none.
TEST_F(ScoreServerBounds, NothingBehindAnUpgradeIsParsed)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string malformed = "GET /game_conn/upcheck.php HTTP/1.1 and more\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string requests[] = {
        "CONNECT 127.0.0.1:8642 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + malformed,
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
        "Upgrade\r\nUpgrade: websocket\r\n\r\n" +
            malformed,
    };
    for (const std::string& request : requests)
        EXPECT_EQ(OneReplyThenClosed(request, 5000), "HTTP/1.1 400 Bad Request") << request;
    server.reset();
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"400 CONNECT ", "400 GET /game_conn/upcheck.php"}));
}

// One address sending malformed requests on fresh connections, eight at a time, for 3 s: aiohttp's
// own lines for them share the log's budget, five lines a second of one address, and the summary
// counts every one left out.
TEST_F(ScoreServerBounds, MalformedRequestsOfOneAddressShareTheLogsBudget)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string malformed = "GET /game_conn/upcheck.php HTTP/1.1 and more\r\nHost: 127.0.0.1\r\n\r\n";
    std::atomic<int> refused{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back(
            [&]
            {
                while (SecondsSince(start) < 3.0)
                {
                    LoopbackHttp client(server->port, Address(1).c_str());
                    client.Send(malformed);
                    bool closed = false;
                    refused +=
                        Status(client.ReceiveUntilClosed(5000, closed)).find(" 400 ") != std::string::npos;
                }
            });
    for (std::thread& client : clients)
        client.join();
    const double seconds = SecondsSince(start);
    server.reset();
    const double logged = SecondsSince(start);
    const Log written = ReadLog(log);
    const int lines = CountLines(written, "400 malformed request");
    std::printf(
        "one address's malformed requests: %d refused in %.1f s, %zu lines of the log, %.1f a second\n",
        refused.load(), seconds, written.lines.size(), static_cast<double>(written.lines.size()) / seconds);
    EXPECT_GE(refused, 100);
    EXPECT_EQ(lines + written.summed, refused);
    EXPECT_EQ(written.addresses, 1);
    // Five lines of the one address in each second of the budget the requests touched.
    EXPECT_LE(static_cast<int>(written.lines.size()), 5 * BudgetSeconds(logged) + ReportLines(logged));
}

// 128 addresses, each asking four times a second for 3 s: the log writes ten lines a second over
// all of them and sums up the rest, with how many addresses asked.
TEST_F(ScoreServerBounds, ManyAddressesShareTheLogsBudget)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const int addresses = 128;
    std::atomic<int> answered{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    // Sixteen threads each ask for eight addresses in turn, every 250 ms.
    for (int thread = 0; thread < 16; ++thread)
        clients.emplace_back(
            [&, thread]
            {
                for (int round = 0; round < 12; ++round)
                {
                    const auto due = start + std::chrono::milliseconds(250 * round);
                    std::this_thread::sleep_until(due);
                    for (int i = 0; i < addresses / 16; ++i)
                    {
                        const int address = thread * (addresses / 16) + i;
                        LoopbackHttp client(server->port, ("127.0." + std::to_string(3 + address / 200) +
                                                           "." + std::to_string(1 + address % 200))
                                                              .c_str());
                        client.Send(request);
                        answered += Status(client.ReceiveReply(5000)) == "HTTP/1.1 200 OK";
                    }
                }
            });
    for (std::thread& client : clients)
        client.join();
    const double seconds = SecondsSince(start);
    server.reset();
    const double logged = SecondsSince(start);
    const Log written = ReadLog(log);
    const int lines = CountLines(written, "200 GET /game_conn/upcheck.php");
    std::printf("%d addresses asking: %d answered in %.1f s, %zu lines of the log, %.1f a second\n",
                addresses, answered.load(), seconds, written.lines.size(),
                static_cast<double>(written.lines.size()) / seconds);
    EXPECT_GE(answered, addresses * 12 * 9 / 10);
    EXPECT_EQ(lines + written.summed, answered);
    // The log writes no more than 10 lines a second in all: nearly every address has some of its 12
    // requests left out.
    EXPECT_GE(written.addresses, addresses - 10 * BudgetSeconds(logged) / 12);
    EXPECT_LE(static_cast<int>(written.lines.size()), 10 * BudgetSeconds(logged) + ReportLines(logged));
}

// Started on an aiohttp whose request handler lacks what the server reads of it, the server stops
// at once and names what is missing.
TEST(ScoreServerBoundsStart, NamesTheAiohttpItCannotRead)
{
    TempFolder folder;
    folder.Write("aiohttp/__init__.py", "__version__ = '9.0'\n"
                                        "class MultipartReader:\n"
                                        "    def __init__(self, headers, content, max_headers=32):\n"
                                        "        pass\n");
    folder.Write("aiohttp/web_protocol.py", "class RequestHandler:\n    __slots__ = ('_messages',)\n");
    const auto [status, said] = StartAloneScoreServer("PYTHONPATH='" + folder.path + "'", folder.path);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("aiohttp 9.0"), std::string::npos) << said;
    EXPECT_NE(said.find("_upgrade, _message_tail"), std::string::npos) << said;
    EXPECT_EQ(said.find("listening"), std::string::npos) << said;
}

} // namespace
