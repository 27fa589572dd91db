#include "tests/online/PacedReader.h"
#include "tests/online/ScoreServerTest.h"
#include "tests/online/UploadForm.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Which connections the score server admits, which it ends to make room for another address, and
// how long each may stay.
namespace
{

// Connections from many addresses, each held open and opened again at once when the server ends
// it, for at most a minute: idle, or sending a request's head a byte every 4 s. They open spread
// over a second, as clients that come and go would.
class Crowd
{
public:
    Crowd(int port, const std::vector<std::string>& addresses, bool trickle)
        : worker([this, port, addresses, trickle] { Run(port, addresses, trickle); })
    {
        while (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Crowd()
    {
        stop = true;
        worker.join();
    }

private:
    void Run(int port, const std::vector<std::string>& addresses, bool trickle)
    {
        const std::string head = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
        std::vector<std::unique_ptr<LoopbackHttp>> clients;
        std::vector<std::chrono::steady_clock::time_point> lastByte;
        std::vector<size_t> sent;
        const auto open = [&](size_t i)
        {
            clients[i] = std::make_unique<LoopbackHttp>(port, addresses[i].c_str());
            lastByte[i] = std::chrono::steady_clock::now();
            sent[i] = trickle && clients[i]->Send(head.substr(0, 1)) ? 1 : 0;
        };
        clients.resize(addresses.size());
        lastByte.resize(addresses.size());
        sent.resize(addresses.size());
        for (size_t i = 0; i < addresses.size(); ++i)
        {
            open(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / addresses.size()));
        }
        opened = true;
        const auto start = std::chrono::steady_clock::now();
        while (!stop && std::chrono::steady_clock::now() - start < std::chrono::minutes(1))
        {
            for (size_t i = 0; i < clients.size(); ++i)
            {
                // A refusal or the end: the connection is opened again.
                pollfd readable{clients[i]->fd, POLLIN, 0};
                if (!clients[i]->Connected() || poll(&readable, 1, 0) == 1)
                    open(i);
                else if (trickle && std::chrono::steady_clock::now() - lastByte[i] >= std::chrono::seconds(4) &&
                         sent[i] < head.size() - 1)
                {
                    clients[i]->Send(head.substr(sent[i]++, 1));
                    lastByte[i] = std::chrono::steady_clock::now();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::atomic<bool> opened{false};
    std::atomic<bool> stop{false};
    std::thread worker;
};

// How the connections that fill the server use them.
enum class Holding
{
    Idle,
    TrickledHead, // a byte of a request's head every 4 s
    AskingEvery900Ms, // a request every 0.9 s, its reply read
    PipeliningAndReading, // 32 requests at once, the next 32 once their replies are read
    PipeliningAndReadingNothing, // 300 KB of requests at once, no reply read
    Burst, // idle, every connection opened at once as the honest client starts
    ReconnectingHalfHeads, // half a request's head, then closed and opened again after 0.8-0.95 s
    // Two requests at once for a ghost that does not exist (each answered 404 at once), their
    // replies read, then idle; opened again 0.2 s after the server ends it.
    AskingTwiceThenIdle,
    // Every connection opened at once every 3 s, as the honest client starts and after, each
    // sending a whole request for a table as soon as it connects, that it closes after, and reading
    // the reply; one still waiting for its reply is left to wait.
    BurstsOfWholeRequests,
};

// Connections of many addresses that fill the server and use it as `holding` says, each opened
// again at once when the server ends it, for at most a minute. Unless they arrive in a burst,
// they open spread over a second, as clients that come and go would.
class Holders
{
public:
    Holders(int port, const std::vector<std::string>& addresses, Holding holding)
        : worker([this, port, addresses, holding] { Run(port, addresses, holding); })
    {
        while (!opened && holding != Holding::Burst)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Holders()
    {
        stop = true;
        worker.join();
    }

    // Whole requests sent, those that had a reply (a refusal among them), and those still waiting
    // for one.
    int Sent() const { return sent; }
    int Answered() const { return answered; }
    int Waiting() const { return waiting; }

    // No more bursts: the connections of the last wait for their replies.
    void StopBursts() { bursting = false; }

private:
    struct Place
    {
        std::unique_ptr<LoopbackHttp> client;
        bool heard = false;
        std::string_view unsent;
        // Replies awaited, and the last bytes read, where the end of a reply's headers may begin.
        int owed = 0;
        std::string tail;
        size_t trickled = 0;
        std::chrono::steady_clock::time_point next;
    };

    void Run(int port, const std::vector<std::string>& addresses, Holding holding)
    {
        const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
        const std::string missingGhost =
            LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=999999&uuid=x");
        const std::string twice = missingGhost + missingGhost;
        const std::string closingTable = "GET /game_conn/score_get.php?v=2012_12_21&lsi=a.xml&fgsi=world&itb=1&uuid=x "
                                         "HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        std::string batch, flood;
        for (int i = 0; i < 32; ++i)
            batch += request;
        while (flood.size() < 300000)
            flood += request;
        const auto now = [] { return std::chrono::steady_clock::now(); };
        std::vector<Place> places(addresses.size());
        const auto open = [&](size_t i)
        {
            Place& place = places[i];
            place = Place{std::make_unique<LoopbackHttp>(port, addresses[i].c_str()), false, {}, 0, {}, 0, now()};
            fcntl(place.client->fd, F_SETFL, O_NONBLOCK);
            if (holding == Holding::AskingTwiceThenIdle)
                place.unsent = twice, place.owed = 2;
            else if (holding == Holding::BurstsOfWholeRequests)
            {
                place.owed = 1;
                sent += place.client->Send(closingTable);
            }
            else if (holding == Holding::PipeliningAndReading)
                place.unsent = batch, place.owed = 32;
            else if (holding == Holding::PipeliningAndReadingNothing)
                place.unsent = flood;
            else if (holding == Holding::ReconnectingHalfHeads)
            {
                place.unsent = std::string_view(request).substr(0, request.size() / 2);
                place.next = now() + std::chrono::milliseconds(800 + i * 37 % 151);
            }
        };
        const bool bursts = holding == Holding::Burst || holding == Holding::BurstsOfWholeRequests;
        for (size_t i = 0; i < places.size(); ++i)
        {
            open(i);
            if (!bursts)
                std::this_thread::sleep_for(std::chrono::microseconds(1000000 / places.size()));
        }
        opened = true;
        const auto start = now();
        auto nextBurst = start + std::chrono::seconds(3);
        // Places closed until they are opened again (a connection that ended waits its turn).
        std::vector<bool> closed(places.size(), false);
        while (!stop && now() - start < std::chrono::minutes(1))
        {
            if (holding == Holding::BurstsOfWholeRequests && bursting && now() >= nextBurst)
            {
                nextBurst += std::chrono::seconds(3);
                for (size_t i = 0; i < places.size(); ++i)
                    if (closed[i])
                    {
                        open(i);
                        closed[i] = false;
                    }
            }
            std::vector<pollfd> polls;
            for (size_t i = 0; i < places.size(); ++i)
            {
                const Place& place = places[i];
                polls.push_back({closed[i] ? -1 : place.client->fd,
                                 static_cast<short>(POLLRDHUP | (place.owed > 0 ? POLLIN : 0) |
                                                    (place.unsent.empty() ? 0 : POLLOUT)),
                                 0});
            }
            poll(polls.data(), polls.size(), 10);
            for (size_t i = 0; i < places.size(); ++i)
            {
                Place& place = places[i];
                if (closed[i])
                {
                    if (holding == Holding::AskingTwiceThenIdle && now() >= place.next)
                    {
                        open(i);
                        closed[i] = false;
                    }
                    continue;
                }
                bool ended = !place.client->Connected() || (polls[i].revents & (POLLRDHUP | POLLHUP | POLLERR));
                // A reply is read though the end follows it.
                if (place.client->Connected() && (polls[i].revents & POLLIN))
                {
                    char buffer[65536];
                    const ssize_t got = recv(place.client->fd, buffer, sizeof buffer, 0);
                    ended = ended || got <= 0;
                    place.heard = place.heard || got > 0;
                    // Each reply ends its headers once: a reply to the update check has no blank line.
                    const std::string read = place.tail + std::string(buffer, static_cast<size_t>(std::max<ssize_t>(got, 0)));
                    for (size_t at = read.find("\r\n\r\n"); at != std::string::npos; at = read.find("\r\n\r\n", at + 4))
                        --place.owed;
                    place.tail = read.substr(read.size() - std::min<size_t>(read.size(), 3));
                }
                if (ended && holding == Holding::BurstsOfWholeRequests)
                {
                    answered += place.heard && place.client->Connected();
                    place.client.reset();
                    closed[i] = true;
                    continue;
                }
                if (ended && holding == Holding::AskingTwiceThenIdle)
                {
                    place.client.reset();
                    place.next = now() + std::chrono::milliseconds(200);
                    closed[i] = true;
                    continue;
                }
                if (ended || (holding == Holding::ReconnectingHalfHeads && now() >= place.next))
                {
                    open(i);
                    continue;
                }
                if (holding == Holding::TrickledHead && now() >= place.next && place.trickled + 1 < request.size())
                {
                    place.unsent = std::string_view(request).substr(place.trickled++, 1);
                    place.next += std::chrono::seconds(4);
                }
                if (holding == Holding::AskingEvery900Ms && now() >= place.next && place.owed == 0)
                {
                    place.unsent = request, place.owed = 1;
                    place.next = now() + std::chrono::milliseconds(900);
                }
                if (holding == Holding::PipeliningAndReading && place.owed <= 0 && place.unsent.empty())
                    place.unsent = batch, place.owed = 32;
                if (!place.unsent.empty())
                {
                    const ssize_t put =
                        send(place.client->fd, place.unsent.data(), place.unsent.size(), MSG_NOSIGNAL);
                    if (put > 0)
                        place.unsent.remove_prefix(static_cast<size_t>(put));
                }
            }
            int unended = 0;
            for (size_t i = 0; i < places.size(); ++i)
                unended += !closed[i] && places[i].client->Connected();
            waiting = unended;
        }
    }

    std::atomic<bool> opened{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> bursting{true};
    std::atomic<int> sent{0};
    std::atomic<int> answered{0};
    std::atomic<int> waiting{0};
    std::thread worker;
};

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

// One address holds no more than its share of connections, and when the server is full an idle
// connection of the address holding more than the newcomer's would makes room for it.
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
    const Answers other = AskMeanwhile(Address(3), 5.0, [](const Answers& so) { return so.answered > 0; });
    EXPECT_EQ(other.answered, 1);
    // The room came from the first address's oldest connection; the second address's stay.
    held[0]->ReceiveUntilClosed(2000, closed);
    EXPECT_TRUE(closed);
    held[6]->ReceiveUntilClosed(500, closed);
    EXPECT_FALSE(closed);
}

// A full server makes room for a newcomer from the connection idle longest, whatever its address:
// 32 addresses holding one idle connection each, or 4 addresses of 8 connections sending a head a
// byte every 4 s (each cut at 10 s and opened again), keep no other address out.
TEST_F(ScoreServerTest, ManyAddressesOfOnePlaceEachKeepNoOneOut)
{
    const struct
    {
        const char* what;
        int addresses;
        bool trickle;
    } cases[] = {{"idle", 32, false}, {"slow heads", 4, true}};
    for (const auto& c : cases)
    {
        Start({"--max-connections", "32"});
        std::vector<std::string> addresses;
        for (int i = 0; i < 32; ++i)
            addresses.push_back("127.0.2." + std::to_string(1 + i % c.addresses));
        Crowd crowd(server->port, addresses, c.trickle);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        const Answers honest = AskMeanwhile(Address(2), 12.0, [](const Answers&) { return false; });
        std::printf("%s: peak %ld MB, %d of %d answered, slowest %.2f s\n", c.what, PeakMegabytes(server->pid),
                    honest.answered, honest.asked, honest.slowest);
        EXPECT_EQ(honest.answered, honest.asked) << c.what;
    }
}

// IPv6 clients are known by their /64 networks, and a provider may give one customer 256 of them
// (a /56): such a customer holding one idle connection in each of 16 networks keeps no other
// client out either. Run in a network of the test's own, where those addresses are this machine's.
TEST_F(ScoreServerTest, ManyNetworksOfOneProviderKeepNoOneOut)
{
    std::string commands = "ip link set lo up && ip -6 addr add fd00:0:1::a/64 dev lo nodad";
    std::vector<std::string> addresses;
    for (int network = 1; network <= 16; ++network)
    {
        addresses.push_back("fd00:0:0:" + std::to_string(network) + "::a");
        commands += " && ip -6 addr add " + addresses.back() + "/64 dev lo nodad";
    }
    if (::unshare(CLONE_NEWNET) != 0 || std::system(commands.c_str()) != 0)
        GTEST_SKIP() << "no network namespace of our own (needs root)";
    Start({"--host", "::", "--max-connections", "16"});
    Crowd crowd(server->port, addresses, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const Answers honest = AskMeanwhile("fd00:0:1::a", 8.0, [](const Answers&) { return false; });
    std::printf("/64s of one /56: peak %ld MB, %d of %d answered, slowest %.2f s\n", PeakMegabytes(server->pid),
                honest.answered, honest.asked, honest.slowest);
    EXPECT_EQ(honest.answered, honest.asked);
}

// A full server makes room as a mature HTTP server does, whoever fills it: from 32 addresses of 8
// connections or from 256 addresses of one each, holders that idle, trickle a head, ask every
// 0.9 s, arrive in one burst with the newcomer, or send half a head and reconnect every 0.8-0.95 s
// (from 256 addresses, or from the 256 /64 networks of one home's IPv6 /56) keep out no honest
// client opening a connection for each request every 0.25 s, nor do 32 addresses of 8 that
// pipeline requests and read the replies or none of them. Beside 300 addresses asking every 0.9 s,
// more than the server holds, a client that keeps its connection between requests as the game
// does, asking every 1.5 s and opening another at once when it finds its own ended, is answered
// too. (256 addresses of one each that pipeline without a pause are what the rule leaves: no
// connection is idle and none holds more than the newcomer would.)
struct Holder
{
    const char* what;
    Holding holding;
    int addresses;
    // The addresses are the /64 networks of one IPv6 /56, in a network of the test's own.
    bool oneHome = false;
    // The client measured keeps its connection between requests.
    bool keepsItsConnection = false;
    // Connections, spread over the addresses in turn: one each, at least 256, when 0.
    int connections = 0;
};

class ScoreServerHolderTest : public ScoreServerTest, public ::testing::WithParamInterface<Holder>
{
protected:
    // What a client of its own address saw that asks every 1.5 s on one connection kept between
    // requests, as curl's connection cache does in the game: a connection found closed is not
    // used, and one that ends before any of the reply arrives is given up for another, on which
    // the request is sent again at once. Its waits are counted as AskMeanwhile counts them.
    Answers AskKeepingTheConnection(const std::string& from, double seconds) const
    {
        Answers answers;
        const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
        std::unique_ptr<LoopbackHttp> connection;
        const auto ask = [&]
        {
            const std::string reply = connection->Send(request) ? connection->ReceiveReply(1000 * ReplySeconds) : "";
            if (reply.empty())
                connection.reset();
            return reply;
        };
        const auto start = std::chrono::steady_clock::now();
        while (SecondsSince(start) < seconds)
        {
            const auto asked = std::chrono::steady_clock::now();
            const double heldBefore = SecondsHeldFromAProcessor();
            ++answers.asked;
            pollfd ended{connection ? connection->fd : -1, POLLIN | POLLRDHUP, 0};
            const bool reused = connection && poll(&ended, 1, 0) == 0;
            if (!reused)
                connection = std::make_unique<LoopbackHttp>(server->port, from.c_str());
            std::string reply = ask();
            if (reply.empty() && reused)
            {
                connection = std::make_unique<LoopbackHttp>(server->port, from.c_str());
                reply = ask();
            }
            answers.answered += Status(reply) == "HTTP/1.1 200 OK";
            answers.slowest =
                std::max(answers.slowest, SecondsSince(asked) - (SecondsHeldFromAProcessor() - heldBefore));
            std::this_thread::sleep_until(asked + std::chrono::milliseconds(1500));
        }
        return answers;
    }
};

TEST_P(ScoreServerHolderTest, HoldersOfEveryKindKeepNoOneOut)
{
    const Holder& holder = GetParam();
    std::vector<std::string> addresses;
    std::string honestAddress = Address(2);
    if (holder.oneHome)
    {
        // The home's /56 is fd00:0:0:ff00::/56; the honest client is another provider's.
        honestAddress = "fd00:0:1::a";
        std::string commands = "ip link set lo up && ip -6 addr add " + honestAddress + "/64 dev lo nodad";
        for (int network = 0; network < holder.addresses; ++network)
        {
            char address[32];
            std::snprintf(address, sizeof address, "fd00:0:0:ff%02x::a", network);
            addresses.push_back(address);
            commands += " && ip -6 addr add " + addresses.back() + "/64 dev lo nodad";
        }
        if (::unshare(CLONE_NEWNET) != 0 || std::system(commands.c_str()) != 0)
            GTEST_SKIP() << "no network namespace of our own (needs root)";
        Start({"--host", "::", "--max-connections", "256", "--connections-per-address", "8"});
    }
    else
    {
        for (int i = 0; i < (holder.connections ? holder.connections : std::max(256, holder.addresses)); ++i)
        {
            const int address = i % holder.addresses;
            addresses.push_back(holder.addresses == 32 ? "127.0.2." + std::to_string(1 + address)
                                                       : "127.2." + std::to_string(address / 128) + "." +
                                                             std::to_string(1 + address % 128));
        }
        Start({"--max-connections", "256", "--connections-per-address", "8"});
    }
    Holders holders(server->port, addresses, holder.holding);
    if (holder.holding != Holding::Burst && holder.holding != Holding::BurstsOfWholeRequests)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Answers honest = holder.keepsItsConnection
                               ? AskKeepingTheConnection(honestAddress, 15.0)
                               : AskMeanwhile(honestAddress, 8.0, [](const Answers&) { return false; });
    std::printf("%s from %d addresses: %d of %d answered, slowest %.2f s\n", holder.what, holder.addresses,
                honest.answered, honest.asked, honest.slowest);
    EXPECT_GE(honest.answered * 5, honest.asked * 4);
    EXPECT_LE(honest.slowest, 3.0);
    // A whole request is under way, read or not: its connection is never ended to make room, and
    // a newcomer that finds nothing else to end is told the server is busy. Every request of the
    // bursts has its reply, or its connection ends without one within the server's idle time.
    if (holder.holding == Holding::BurstsOfWholeRequests)
    {
        holders.StopBursts();
        const auto stopped = std::chrono::steady_clock::now();
        while (holders.Waiting() > 0 && SecondsSince(stopped) < 30.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::printf("the bursts' whole requests: %d sent, %d answered, %d still waiting\n", holders.Sent(),
                    holders.Answered(), holders.Waiting());
        EXPECT_GT(holders.Sent(), 0);
        EXPECT_EQ(holders.Answered(), holders.Sent());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScoreServerHolderTest,
    ::testing::Values(Holder{"idle", Holding::Idle, 32}, Holder{"idle", Holding::Idle, 256},
                      Holder{"trickled head", Holding::TrickledHead, 32},
                      Holder{"trickled head", Holding::TrickledHead, 256},
                      Holder{"asking every 0.9 s", Holding::AskingEvery900Ms, 32},
                      Holder{"asking every 0.9 s", Holding::AskingEvery900Ms, 256},
                      Holder{"asking every 0.9 s beside one keeping its connection", Holding::AskingEvery900Ms,
                             300, false, true},
                      Holder{"pipelining and reading", Holding::PipeliningAndReading, 32},
                      Holder{"pipelining and reading nothing", Holding::PipeliningAndReadingNothing, 32},
                      Holder{"burst", Holding::Burst, 32}, Holder{"burst", Holding::Burst, 256},
                      Holder{"reconnecting half heads", Holding::ReconnectingHalfHeads, 256},
                      Holder{"reconnecting half heads of one home", Holding::ReconnectingHalfHeads, 256, true},
                      Holder{"asking twice then idle, 8 each", Holding::AskingTwiceThenIdle, 150, false, false, 1200},
                      Holder{"asking twice then idle, 8 each, beside one keeping its connection",
                             Holding::AskingTwiceThenIdle, 150, false, true, 1200},
                      Holder{"bursts of whole requests", Holding::BurstsOfWholeRequests, 300}),
    [](const ::testing::TestParamInfo<Holder>& info)
    {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name + "From" + std::to_string(info.param.addresses);
    });

// A ghost download that keeps its pace, here the largest ghost at 800 KB a second through a small
// receive buffer, so that the system's buffers and the server's are full most of the time, is
// never taken for stalled: through a full server whose other connections send their heads
// slowly, while another address keeps asking for room, it arrives whole.
TEST_F(ScoreServerTest, APacedDownloadKeepsItsConnectionInAFullServer)
{
    Start({"--max-connections", "4"});
    const UploadForm form = UploadForm::Largest();
    const std::string posted = Ask(form.Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    LoopbackHttp connection(server->port, Address(1).c_str());
    const int small = 16384;
    setsockopt(connection.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    connection.Send(LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                      std::to_string(ScoreId(posted)) + "&uuid=x"));
    PacedReader reader(connection.fd, 800000.0, form.ghost);
    Crowd crowd(server->port, {Address(1), Address(1), Address(1)}, true);
    const Answers other = AskMeanwhile(Address(2), 30.0, [&](const Answers&) { return reader.ended.load(); });
    const std::string& received = reader.Wait();
    EXPECT_NE(received.find(form.ghost), std::string::npos) << received.size() << " bytes";
    EXPECT_GE(other.answered, 1);
}

// A ghost read at a steady 70 KB a second over a link of MTU 1500 stands still for up to two
// seconds at a time, as the reader's receive window reopens in steps: through a server kept full
// by 256 other addresses that send half a head and reconnect every 0.8-0.95 s, or as soon as they
// are ended, while another address keeps asking for room, it is never taken for stalled or idle
// and arrives whole.
// Run in a network of the test's own, where loopback has the MTU of an Ethernet link.
TEST_F(ScoreServerTest, ASteadyDownloadOverAnEthernetLinkKeepsItsConnectionInAFullServer)
{
    if (::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up && ip link set lo mtu 1500") != 0)
        GTEST_SKIP() << "no network namespace of our own (needs root)";
    Start({"--max-connections", "256"});
    // About 1.2 MB: 17 s at 70 KB a second.
    UploadForm form = UploadForm::Largest();
    form.ghost = UploadForm::Ghost(38400, 1000, 16);
    const std::string posted = Ask(form.Request(), 60000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    std::vector<std::string> others;
    for (int i = 0; i < 256; ++i)
        others.push_back("127.2." + std::to_string(i / 128) + "." + std::to_string(1 + i % 128));
    Holders holders(server->port, others, Holding::ReconnectingHalfHeads);
    LoopbackHttp connection(server->port, Address(1).c_str());
    connection.Send(LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" +
                                      std::to_string(ScoreId(posted)) + "&uuid=x"));
    PacedReader reader(connection.fd, 70000.0, form.ghost);
    const Answers other = AskMeanwhile(Address(2), 30.0, [&](const Answers&) { return reader.ended.load(); });
    const std::string& received = reader.Wait();
    std::printf("70 KB/s reader: %zu bytes received (the ghost is %zu) in %.1f s; the other address %d of %d "
                "answered\n",
                received.size(), form.ghost.size(), reader.Seconds(), other.answered, other.asked);
    EXPECT_NE(received.find(form.ghost), std::string::npos) << received.size() << " bytes";
    EXPECT_GE(other.answered, 1);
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

// A full server makes room from the connection idle longest; one whose first head has been
// arriving for less than a second goes only after every other idle one, and is answered once its
// head is whole.
TEST_F(ScoreServerTest, ARequestUnderWayKeepsItsConnection)
{
    const std::string log = folder.path + "/server.log";
    Start({"--max-connections", "4", "--connections-per-address", "4"}, log);
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const size_t lineEnd = request.find("\r\n") + 2;
    std::vector<std::unique_ptr<LoopbackHttp>> waiting;
    for (int i = 0; i < 3; ++i)
        waiting.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The newest connection has sent its request's first line.
    LoopbackHttp asking(server->port, Address(1).c_str());
    asking.Send(request.substr(0, lineEnd));
    const Answers other = AskMeanwhile(Address(2), 5.0, [](const Answers& so) { return so.answered > 0; });
    EXPECT_EQ(other.answered, 1);
    asking.Send(request.substr(lineEnd));
    EXPECT_EQ(Status(asking.ReceiveReply(5000)), "HTTP/1.1 200 OK");
    bool closed = false;
    waiting[0]->ReceiveUntilClosed(2000, closed);
    EXPECT_TRUE(closed) << "the oldest waiting connection made the room";
    server.reset();
    for (const std::string& line : Lines(log))
        EXPECT_TRUE(line == "200 GET /game_conn/upcheck.php" || line.rfind("503 refused ", 0) == 0) << line;
}

// A connection whose client closes it before its head is whole gives its place up at once, rather
// than holding it until its idle time is up.
TEST_F(ScoreServerTest, AHeadClosedBeforeItIsWholeGivesItsPlaceUpAtOnce)
{
    Start();
    const int listening = OpenSockets();
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    auto client = std::make_unique<LoopbackHttp>(server->port);
    client->Send(request.substr(0, request.size() / 2));
    const auto opened = std::chrono::steady_clock::now();
    while (OpenSockets() == listening && SecondsSince(opened) < 5.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(OpenSockets(), listening + 1);
    client.reset();
    const auto closed = std::chrono::steady_clock::now();
    while (OpenSockets() > listening && SecondsSince(closed) < 10.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(SecondsSince(closed), 1.0);
}

// Requests sent one after another without waiting for their replies are answered in order, but
// hold no place against an address holding fewer: when another address needs room, the oldest
// connection of the address holding the most ends after the reply under way, dropping the
// requests read behind it, and the other address is answered at once. The other connections
// have every request answered.
TEST_F(ScoreServerTest, PipelinedRequestsGiveWayToAnAddressHoldingFewer)
{
    const std::string log = folder.path + "/server.log";
    Start({"--max-connections", "4", "--connections-per-address", "4"}, log);
    const std::string request = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    const int each = 1500;
    std::string requests;
    for (int i = 0; i < each; ++i)
        requests += request;
    std::vector<std::unique_ptr<LoopbackHttp>> clients;
    std::vector<std::atomic<int>> answered(4);
    std::vector<std::atomic<bool>> closed(4);
    std::vector<std::string> received(4);
    std::vector<std::thread> senders, readers;
    for (int i = 0; i < 4; ++i)
    {
        clients.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
        senders.emplace_back([&requests, client = clients.back().get()] { client->Send(requests); });
        readers.emplace_back(
            [&, i]
            {
                const auto start = std::chrono::steady_clock::now();
                while (answered[i] < each && SecondsSince(start) < 120.0)
                {
                    pollfd readable{clients[i]->fd, POLLIN, 0};
                    if (poll(&readable, 1, 1000) != 1)
                        continue;
                    char buffer[65536];
                    const ssize_t got = recv(clients[i]->fd, buffer, sizeof buffer, 0);
                    if (got <= 0)
                    {
                        closed[i] = true;
                        break;
                    }
                    received[i].append(buffer, static_cast<size_t>(got));
                    answered[i] = Count(received[i], "HTTP/1.1 200 OK\r\n");
                }
            });
    }
    // Every connection has a request answered and more under way before the other address asks.
    const auto start = std::chrono::steady_clock::now();
    while (SecondsSince(start) < 60.0 &&
           std::any_of(answered.begin(), answered.end(), [](const std::atomic<int>& n) { return n == 0; }))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string other = Ask(request, 5000, Address(2));
    for (std::thread& thread : readers)
        thread.join();
    for (std::thread& thread : senders)
        thread.join();
    EXPECT_EQ(Status(other), "HTTP/1.1 200 OK");
    EXPECT_TRUE(closed[0]);
    EXPECT_LT(answered[0], each);
    // Whole replies only: the last one ends the connection.
    EXPECT_EQ(Count(received[0], "HTTP/1.1 200 OK\r\n"), Count(received[0], "</UpdateInfo>"));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(answered[i], each) << "connection " << i;
    server.reset();
    for (const std::string& line : Lines(log))
        if (line != "200 GET /game_conn/upcheck.php" && line.rfind("503 refused ", 0) != 0 &&
            line.find(" more requests of ") == std::string::npos)
            ADD_FAILURE() << line;
}

// An address holding more than a newcomer's would gives way with a connection whose reply is under
// way: the reply, here a ghost read at its pace, arrives whole before the close, and the request
// its client sent behind it is dropped. No more connections leave so at once than the server
// serves: with two leaving, the next newcomer is told the server is busy.
TEST_F(ScoreServerTest, AConnectionGivingWayFinishesItsReplyAndNoMoreLeaveThanAreServed)
{
    Start({"--max-connections", "2"});
    // About 1 MB: 7 s at 150 KB a second.
    UploadForm form = UploadForm::Largest();
    form.ghost = UploadForm::Ghost(32000, 1000, 16);
    const std::string posted = Ask(form.Request(), 60000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    const std::string ghost =
        LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x");
    const std::string ask = LoopbackHttp::Get("game_conn/upcheck.php?base_version=2012_12_21");
    std::vector<std::unique_ptr<LoopbackHttp>> downloads;
    std::vector<std::unique_ptr<PacedReader>> readers;
    // Each download of the first address, through a small receive buffer so that the reply is
    // under way for as long as it is read, starts once the last has had its first bytes.
    const auto download = [&]
    {
        downloads.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
        const int small = 16384;
        setsockopt(downloads.back()->fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        downloads.back()->Send(ghost + ask);
        const auto start = std::chrono::steady_clock::now();
        while (ServerSendQueue(*downloads.back()) <= 0 && SecondsSince(start) < 5.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        readers.push_back(std::make_unique<PacedReader>(downloads.back()->fd, 150000.0, form.ghost));
    };
    // The other address asks on a connection of its own, and the next download starts once the
    // server has closed it.
    const auto otherAsks = [&]
    {
        const int open = OpenSockets();
        const std::string status = Status(Ask(ask, 5000, Address(2)));
        const auto asked = std::chrono::steady_clock::now();
        while (OpenSockets() > open && SecondsSince(asked) < 5.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return status;
    };
    download();
    download();
    // Each time the other address asks, a download leaves to make room, and the first address
    // takes the place it had again.
    EXPECT_EQ(otherAsks(), "HTTP/1.1 200 OK");
    download();
    EXPECT_EQ(otherAsks(), "HTTP/1.1 200 OK");
    download();
    EXPECT_EQ(otherAsks(), "HTTP/1.1 503 Service Unavailable");
    for (size_t i = 0; i < readers.size(); ++i)
    {
        const std::string& received = readers[i]->Wait();
        EXPECT_NE(received.find(form.ghost), std::string::npos) << "download " << i << ": " << received.size()
                                                                << " bytes of " << form.ghost.size();
        // The two that left close after their replies, answering nothing behind them.
        bool closed = false;
        if (i < 2)
        {
            const std::string rest = received + downloads[i]->ReceiveUntilClosed(3000, closed);
            EXPECT_EQ(Count(rest, "HTTP/1.1 "), 1) << "download " << i;
        }
        EXPECT_EQ(closed, i < 2) << "download " << i;
    }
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
                 line.rfind("--max-connections 256: ", 0) != 0 &&
                 line.find(" more requests of 1 addresses past ") == std::string::npos)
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

} // namespace
