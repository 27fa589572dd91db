#include "tests/online/ScoreServerTest.h"
#include "tests/online/UploadForm.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The score server against clients that frame their requests oddly, send them slowly, or take
// their replies slowly or not at all.
namespace
{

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
        EXPECT_NE(OneReplyThenClosed(request, 10000).find(" 400 "), std::string::npos) << request;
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
    // Each from an address of its own: one address's lines beyond five a second are summed up.
    for (size_t i = 0; i < std::size(requests); ++i)
    {
        const std::string& request = requests[i];
        LoopbackHttp client(server->port, Address(7 + static_cast<int>(i)).c_str());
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
        EXPECT_EQ(line.find("127.0.0."), std::string::npos) << line;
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
        "GET http://127.0.0.1 HTTP/1.1\r\n" + closing,
        "POST * HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(hidden.size()) +
            "\r\n\r\n" + hidden,
    };
    for (const std::string& request : requests)
        EXPECT_EQ(OneReplyThenClosed(request, 4000), "HTTP/1.1 404 Not Found") << request;
    server.reset();
    const std::vector<std::string> lines = Lines(log);
    EXPECT_EQ(lines.size(), std::size(requests));
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("404 ", 0), 0u) << line;
}

// A client that sends request after request and takes none of the replies holds its connection no
// longer than a reader who stops taking a ghost: once the system takes no more of its replies,
// the connection waits on its client, so it makes room for another address, and it is reset at the
// stall time (5 s). Its requests wait in the system's buffers, not in the server's memory.
TEST_F(ScoreServerTest, AClientThatTakesNoReplyLosesItsConnection)
{
    // Replies of 3 KB: a few thousand fill what the system holds for a connection.
    Start({"--max-connections", "4", "--motd", std::string(3000, 'm')});
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    std::string requests;
    for (int i = 0; i < 20000; ++i)
        requests += request;
    std::vector<std::unique_ptr<LoopbackHttp>> clients;
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i)
    {
        clients.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
        senders.emplace_back([&requests, client = clients.back().get()] { client->Send(requests); });
    }
    ASSERT_TRUE(WaitUntilRepliesStall(clients, 120.0));
    const auto stalled = std::chrono::steady_clock::now();
    // Room is made once the replies have not moved for a second.
    const Answers other = AskMeanwhile(Address(2), 3.0, [](const Answers&) { return false; });
    EXPECT_GE(other.answered, 1);
    std::vector<double> resetAfter(clients.size(), -1.0);
    while (SecondsSince(stalled) < 20.0 && std::count(resetAfter.begin(), resetAfter.end(), -1.0) > 0)
    {
        for (size_t i = 0; i < clients.size(); ++i)
        {
            pollfd ended{clients[i]->fd, 0, 0};
            if (resetAfter[i] < 0.0 && poll(&ended, 1, 0) == 1 && (ended.revents & (POLLERR | POLLHUP)))
                resetAfter[i] = SecondsSince(stalled);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (size_t i = 0; i < clients.size(); ++i)
    {
        EXPECT_GE(resetAfter[i], 0.0) << "connection " << i << " is held";
        EXPECT_LE(resetAfter[i], 10.0) << "connection " << i;
    }
    // It starts near 30 MB; 80,000 requests read ahead would take about 200 MB.
    EXPECT_LE(PeakMegabytes(server->pid), 60);
    for (const auto& client : clients)
        shutdown(client->fd, SHUT_RDWR);
    for (std::thread& sender : senders)
        sender.join();
}

// A connection that goes idle with replies its client has not taken, more than the system holds
// for it, is reset when its idle time is up, giving back its descriptor, rather than closed, which
// would wait for the client to take them for as long as it reads nothing. Fifteen replies of 3 KB,
// below what the server holds before it waits for a reply to be taken (64 KB), sent to a client
// that reads nothing, over a network of the test's own where the system holds a few kilobytes
// for a connection, so that most of them wait in the server.
TEST_F(ScoreServerTest, AConnectionEndedWithRepliesLeftInTheServerIsReset)
{
    if (::unshare(CLONE_NEWNET) != 0 ||
        std::system("ip link set lo up && sysctl -qw net.ipv4.tcp_wmem='4096 4096 4096' "
                    "net.ipv4.tcp_rmem='4096 4096 4096'") != 0)
        GTEST_SKIP() << "no network namespace of our own (needs root)";
    Start({"--motd", std::string(3000, 'm')});
    const int listening = OpenSockets();
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    std::string requests;
    for (int i = 0; i < 15; ++i)
        requests += request;
    LoopbackHttp client(server->port);
    ASSERT_TRUE(client.Send(requests));
    const auto sent = std::chrono::steady_clock::now();
    while (OpenSockets() == listening && SecondsSince(sent) < 10.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(OpenSockets(), listening + 1);
    // Gone at its idle time (5 s), however long a busy machine takes to get there; held for good
    // if it waited for the client.
    while (OpenSockets() > listening && SecondsSince(sent) < 60.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(OpenSockets(), listening);
    pollfd ended{client.fd, 0, 0};
    EXPECT_EQ(poll(&ended, 1, 5000), 1);
    EXPECT_TRUE(ended.revents & POLLERR) << "the connection ended without a reset";
}

// Clients that send request after request and read nothing, 8 addresses of 8 connections with
// 300 KB of requests each, hold no more of the server's memory than what it reads ahead of a reply:
// 16 KB unparsed and 32 requests a connection. Another address is answered meanwhile.
TEST_F(ScoreServerTest, PipelinedFloodsStayWithinTheirMemory)
{
    Start();
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    std::string requests;
    while (requests.size() < 300 * 1024)
        requests += request;
    std::vector<std::unique_ptr<LoopbackHttp>> clients;
    std::vector<std::thread> senders;
    std::atomic<int> sending{0};
    for (int i = 0; i < 64; ++i)
    {
        clients.push_back(
            std::make_unique<LoopbackHttp>(server->port, ("127.0.1." + std::to_string(1 + i / 8)).c_str()));
        ++sending;
        senders.emplace_back(
            [&, client = clients.back().get()]
            {
                client->Send(requests);
                --sending;
            });
    }
    // The other address asks at least eight times, however slowly a busy machine answers.
    const auto start = std::chrono::steady_clock::now();
    const Answers honest = AskMeanwhile(Address(2), 120.0, [&](const Answers& so)
                                        { return sending == 0 && SecondsSince(start) >= 5.0 && so.asked >= 8; });
    const long peak = PeakMegabytes(server->pid);
    for (const auto& client : clients)
        shutdown(client->fd, SHUT_RDWR);
    for (std::thread& sender : senders)
        sender.join();
    std::printf("pipelined flood: peak %ld MB, %d of %d answered, slowest %.2f s\n", peak, honest.answered,
                honest.asked, honest.slowest);
    EXPECT_GE(honest.asked, 8);
    EXPECT_EQ(honest.answered, honest.asked);
    // It starts near 30 MB; each connection holds about 200 KB with its replies' buffers.
    EXPECT_LE(peak, 60);
}

// A request that asks to leave HTTP, an upgrade or CONNECT, is answered 400 and its connection
// closed: nothing sent after it is answered.
TEST_F(ScoreServerTest, UpgradesAndConnectAreRefused)
{
    Start();
    const std::string hidden = LoopbackHttp::Get("game_conn/upcheck.php?base_version=hidden");
    const std::string requests[] = {
        "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
        "Upgrade\r\nUpgrade: websocket\r\n\r\n" + hidden,
        "CONNECT 127.0.0.1:8642 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + hidden,
    };
    for (const std::string& request : requests)
        EXPECT_EQ(OneReplyThenClosed(request, 4000), "HTTP/1.1 400 Bad Request") << request;
}

// Clients that read a ghost at 100 KB a second, above the floor, and send an upgrade behind it and
// then megabytes more: the server reads nothing after the upgrade, so its memory stays near its
// start, another address is answered meanwhile, and each client gets its ghost, then a 400 and the
// close; the log keeps a few lines.
TEST_F(ScoreServerTest, BytesAfterAnUpgradeAreNotRead)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    // About 500 KB, a run of a minute.
    UploadForm form = UploadForm::Largest();
    form.ghost = UploadForm::Ghost(16000, 1000, 16);
    const std::string posted = Ask(form.Request(), 60000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    const std::string ghost = LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                                std::to_string(ScoreId(posted)) + "&uuid=x");
    const std::string upgrade = "GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: "
                                "127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n";
    std::string more;
    while (more.size() < 64 * 1024)
        more += LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const int attackers = 4;
    std::vector<std::string> received(attackers);
    std::vector<int> closed(attackers, 0);
    std::atomic<int> reading{attackers};
    std::vector<std::thread> threads;
    for (int i = 0; i < attackers; ++i)
        threads.emplace_back(
            [&, i]
            {
                LoopbackHttp client(server->port, Address(1).c_str());
                const int small = 16384;
                setsockopt(client.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
                const timeval patience{0, 200000};
                setsockopt(client.fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
                client.Send(ghost + upgrade);
                const auto start = std::chrono::steady_clock::now();
                while (!closed[i] && SecondsSince(start) < 30.0)
                {
                    // Up to 100 KB a second is taken; as much as the server takes is sent.
                    client.Send(more);
                    const double due = 100000.0 * SecondsSince(start) - static_cast<double>(received[i].size());
                    char buffer[65536];
                    const ssize_t got = recv(client.fd, buffer, static_cast<size_t>(std::clamp(due, 1.0, 65536.0)),
                                             MSG_DONTWAIT);
                    if (got > 0)
                        received[i].append(buffer, static_cast<size_t>(got));
                    else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                        closed[i] = 1;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                --reading;
            });
    const Answers honest = AskMeanwhile(Address(2), 40.0, [&](const Answers&) { return reading == 0; });
    for (std::thread& thread : threads)
        thread.join();
    const long peak = PeakMegabytes(server->pid);
    std::printf("upgrade behind a ghost: peak %ld MB, %d of %d answered, slowest %.2f s\n", peak, honest.answered,
                honest.asked, honest.slowest);
    for (int i = 0; i < attackers; ++i)
    {
        EXPECT_TRUE(closed[i]) << "client " << i;
        EXPECT_EQ(Status(received[i]), "HTTP/1.1 200 OK") << "client " << i;
        EXPECT_NE(received[i].find(form.ghost), std::string::npos) << "client " << i;
        const size_t second = received[i].find("HTTP/1.1 ", 1);
        EXPECT_EQ(received[i].compare(second, 24, "HTTP/1.1 400 Bad Request"), 0) << "client " << i;
        EXPECT_EQ(received[i].find("HTTP/1.1 ", second + 1), std::string::npos) << "client " << i;
    }
    EXPECT_GE(honest.asked, 8);
    EXPECT_EQ(honest.answered, honest.asked);
    EXPECT_LE(peak, 60);
    // The upload, the ghosts and their refusals, and the other address's four lines a second.
    server.reset();
    EXPECT_LE(Lines(log).size(), 100u);
}

// Requests sent one after another and then a half-close are all answered, each with its line of
// the log, and the connection then closes.
TEST_F(ScoreServerTest, PipelinedRequestsBeforeAHalfCloseAreAllAnswered)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string paths[] = {"game_conn/upcheck.php?base_version=2012_12_21",
                                 "game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x",
                                 "game_conn/ghost_get.php?v=2012_12_21&score_id=1&uuid=x"};
    LoopbackHttp client(server->port);
    for (const std::string& path : paths)
        client.Send(LoopbackHttp::Get(path));
    shutdown(client.fd, SHUT_WR);
    bool closed = false;
    const std::string received = client.ReceiveUntilClosed(10000, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Count(received, "HTTP/1.1 "), 3) << received;
    EXPECT_EQ(Status(received), "HTTP/1.1 200 OK");
    EXPECT_NE(received.find("</ScoreSet>\n"), std::string::npos);
    EXPECT_NE(received.find("HTTP/1.1 404 Not Found"), std::string::npos);
    server.reset();
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"200 GET /game_conn/upcheck.php", "200 GET /game_conn/score_get.php",
                                                   "404 GET /game_conn/ghost_get.php"}));
}

// One address sending request after request on its eight connections, and reading the replies,
// leaves a few lines of the log a second: the rest are summed up, each request counted once.
TEST_F(ScoreServerTest, AFloodOfRequestsIsSummedUpInTheLog)
{
    const std::string log = folder.path + "/server.log";
    Start({}, log);
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const int each = 1000;
    std::string requests;
    for (int i = 0; i < each; ++i)
        requests += request;
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i)
        clients.emplace_back(
            [&]
            {
                LoopbackHttp client(server->port, Address(1).c_str());
                std::thread sender([&] { client.Send(requests); });
                std::string received;
                int replies = 0;
                while (replies < each && SecondsSince(start) < 60.0)
                {
                    pollfd readable{client.fd, POLLIN, 0};
                    if (poll(&readable, 1, 1000) != 1)
                        continue;
                    char buffer[65536];
                    const ssize_t got = recv(client.fd, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    received.append(buffer, static_cast<size_t>(got));
                    replies = Count(received, "HTTP/1.1 200 OK\r\n");
                }
                answered += replies;
                shutdown(client.fd, SHUT_RDWR);
                sender.join();
            });
    for (std::thread& client : clients)
        client.join();
    const double seconds = SecondsSince(start);
    ASSERT_EQ(answered, 8 * each);
    server.reset();
    const std::vector<std::string> lines = Lines(log);
    int written = 0, summed = 0;
    for (const std::string& line : lines)
    {
        int more = 0;
        if (line == "200 GET /game_conn/upcheck.php")
            ++written;
        else if (std::sscanf(line.c_str(), "%d more requests of 1 addresses", &more) == 1)
            summed += more;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(written + summed, 8 * each);
    // Five lines a second, and a summary every 10 s.
    EXPECT_LE(static_cast<double>(lines.size()), 6.0 * (seconds + 2.0) + 2.0) << seconds << " s";
}

// A request refused 400 on a connection whose replies the system takes no more of waits behind
// them, and the connection gives back its descriptor with a reset at the stall time: rounds of
// eight clients of one address that stop reading a ghost and then send a target whose host cannot
// be read neither keep the server's open files nor stop it accepting another address.
TEST_F(ScoreServerTest, A400ToAClientThatReadsNothingGivesBackItsDescriptor)
{
    Start({}, "", 100);
    const std::string posted = Ask(UploadForm::Largest().Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    const std::string ghost = LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                                std::to_string(ScoreId(posted)) + "&uuid=x");
    const std::string upToDate = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const int sockets = OpenSockets();
    std::vector<std::unique_ptr<LoopbackHttp>> clients;
    for (int round = 0; round < 4; ++round)
    {
        std::vector<std::unique_ptr<LoopbackHttp>> stalled;
        for (int i = 0; i < 8; ++i)
        {
            stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
            stalled.back()->Send(ghost);
        }
        ASSERT_TRUE(WaitUntilRepliesStall(stalled, 60.0)) << "round " << round;
        for (const auto& client : stalled)
            client->Send("GET http://[::1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(Status(Ask(upToDate, 1000 * ReplySeconds, Address(2))), "HTTP/1.1 200 OK") << "round " << round;
        for (auto& client : stalled)
            clients.push_back(std::move(client));
    }
    // The clients stay open: the server's ends are gone all the same, the last at the stall time
    // after the last round's replies stood still, however long a busy machine takes to get there.
    const auto start = std::chrono::steady_clock::now();
    while (OpenSockets() > sockets && SecondsSince(start) < 60.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(OpenSockets(), sockets);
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

// A client whose end comes before its ghost's reply is over gives its place back with its close:
// an address of two connections fetches a ghost four times in a row. A client that half-closes as
// it asks has sent its end before the reply is over, however fast the server is, and reads on
// until the server closes too: the place is free by then. One that closes the moment it has its
// whole ghost, as a client may, while the server still waits to see it taken, may send its end
// before the reply is over or after: the server may see a close just after the next connection,
// never two.
TEST_F(ScoreServerTest, AClientThatClosesWithItsGhostGivesItsPlaceBack)
{
    Start({"--connections-per-address", "2"});
    const std::string posted = Ask(UploadForm().Request(), 10000, Address(1));
    ASSERT_TRUE(Accepted(posted)) << posted;
    for (int fetch = 0; fetch < 4; ++fetch)
    {
        LoopbackHttp client(server->port);
        client.Send(LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                      std::to_string(ScoreId(posted)) + "&uuid=x"));
        shutdown(client.fd, SHUT_WR);
        bool closed = false;
        EXPECT_EQ(Status(client.ReceiveUntilClosed(10000, closed)), "HTTP/1.1 200 OK") << "half-closed " << fetch;
        EXPECT_TRUE(closed && client.orderly) << "half-closed " << fetch;
    }
    for (int fetch = 0; fetch < 4; ++fetch)
        EXPECT_EQ(GhostStatus(ScoreId(posted)), "HTTP/1.1 200 OK") << "closed with its ghost " << fetch;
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

// Without aiohttp the server says which package is missing, and for which interpreter.
TEST(ScoreServerStart, NamesTheMissingPackage)
{
    TempFolder folder;
    const auto [status, said] = StartAloneScoreServer("", folder.path);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("aiohttp is missing"), std::string::npos) << said;
    EXPECT_NE(said.find("python3-aiohttp"), std::string::npos) << said;
}

} // namespace
