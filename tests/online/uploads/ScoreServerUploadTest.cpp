#include "tests/online/ScoreServerTest.h"
#include "tests/online/UploadForm.h"

#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

// Uploads to the score server: what it takes and keeps, within its memory, its disk and each
// address's pace.
namespace
{

// The head of the largest upload, whose body a stalling client never sends.
const std::string StalledUploadHead =
    "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 8454144\r\n\r\n";

// The bytes in gzip's format, stored without compression: the least a client needs to send an
// encoded body that inflates to a valid upload.
std::string Gzipped(const std::string& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (const unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    const auto little = [](uint32_t value, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        return out;
    };
    std::string out("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10);
    for (size_t at = 0; at < bytes.size() || at == 0; at += 65535)
    {
        const uint32_t length = static_cast<uint32_t>(std::min<size_t>(65535, bytes.size() - at));
        out += static_cast<char>(at + length >= bytes.size() ? 1 : 0);
        out += little(length, 2) + little(~length & 0xffff, 2) + bytes.substr(at, length);
    }
    return out + little(crc, 4) + little(static_cast<uint32_t>(bytes.size()), 4);
}

// An upload whose body is encoded is refused with 400 and not stored, whether it would inflate to
// the game's form or not: the game never compresses, and an encoded body could inflate far past
// what was sent.
TEST_F(ScoreServerTest, EncodedUploadsAreRefused)
{
    Start();
    const std::string request = UploadForm().Request();
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    const std::string head = request.substr(0, request.find("Content-Length: "));
    const std::string body = request.substr(headEnd);
    const struct
    {
        const char* encoding;
        std::string body;
    } cases[] = {{"gzip", Gzipped(body)}, {"gzip", body}, {"deflate", body}, {"br", body}};
    for (const auto& c : cases)
    {
        const std::string reply = Ask(head + "Content-Encoding: " + c.encoding +
                                      "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
        EXPECT_EQ(Status(reply), "HTTP/1.1 400 Bad Request") << c.encoding << " " << c.body.size() << "\n"
                                                             << reply;
    }
    EXPECT_EQ(Count(Table("a.xml"), "<Score>"), 0);
}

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

// A client told that the server is busy may try again at once: only the uploads the server takes
// count against its address's uploads a minute.
TEST_F(ScoreServerTest, BusyRefusalsDoNotCountAgainstTheUploadPace)
{
    Start({"--uploads-per-minute", "4"});
    // Sixteen uploads that send no body, four from each of four addresses, hold every place.
    std::vector<std::unique_ptr<LoopbackHttp>> stalled;
    for (int client = 0; client < 16; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1 + client / 4).c_str()));
        stalled.back()->Send(StalledUploadHead);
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
    std::vector<std::unique_ptr<LoopbackHttp>> stalled;
    int turnedAway = 0;
    for (int client = 0; client < 8; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(1).c_str()));
        stalled.back()->Send(StalledUploadHead);
        turnedAway += Status(stalled.back()->ReceiveReply(300)) == "HTTP/1.1 503 Service Unavailable";
    }
    // The first address's share is four places.
    EXPECT_EQ(turnedAway, 4);
    for (int client = 0; client < 12; ++client)
    {
        stalled.push_back(std::make_unique<LoopbackHttp>(server->port, Address(2 + client / 4).c_str()));
        stalled.back()->Send(StalledUploadHead);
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

// No read holds a snapshot of the database while its client drains it, so the database's log
// stays small while a ghost is downloaded beside uploads of the largest ghosts.
TEST_F(ScoreServerTest, LogStaysSmallBesideALongDownload)
{
    Start({"--uploads-per-minute", "100"});
    const UploadForm largest = UploadForm::Largest();
    const std::string posted = Ask(largest.Request(), 120000);
    ASSERT_TRUE(Accepted(posted)) << posted;
    const std::string ghost =
        LoopbackHttp::Get("game_conn/ghost_get.php?v=2012_12_21&score_id=" + std::to_string(ScoreId(posted)) + "&uuid=x");
    std::atomic<bool> done{false};
    std::atomic<uintmax_t> largestLog{0};
    size_t downloaded = 0;
    // A ghost read at 128 KB a second, asked for again on a connection of its own whenever it has
    // arrived whole, so that a download is under way for as long as the uploads take.
    std::thread reader(
        [&]
        {
            std::unique_ptr<LoopbackHttp> download;
            size_t received = 0;
            std::string head;
            char buffer[65536];
            while (!done)
            {
                if (!download)
                {
                    download = std::make_unique<LoopbackHttp>(server->port, Address(1).c_str());
                    download->Send(ghost);
                    received = 0;
                    head.clear();
                }
                const ssize_t got = recv(download->fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0)
                {
                    downloaded += static_cast<size_t>(got);
                    received += static_cast<size_t>(got);
                    if (head.find("\r\n\r\n") == std::string::npos)
                        head.append(buffer, static_cast<size_t>(got));
                }
                const size_t headEnd = head.find("\r\n\r\n");
                if (got == 0 || (headEnd != std::string::npos && received >= headEnd + 4 + largest.ghost.size()))
                    download.reset();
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
    EXPECT_LE(largestLog, 24u * 1024 * 1024);
}

} // namespace
