#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "tests/hexmoor/RepeatedTextView.h"
#include "tests/hexmoor/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using Hx::HexialDataMap;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using MapPointer = std::unique_ptr<HexialDataMap>;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 2^29 tabs move TinyXML's column to 2^31, past its int: the fast reader leaves the unquoted
// attribute to TinyXML, which would stop the game on its assertion. The text is a view that
// maps 1 MiB.
TEST(HexialDataMapLongText, TextTinyXmlCannotCountIsRefusedAndReported)
{
    Debug::GlobalLogger logger;
    const RepeatedTextView text('\t', size_t{1} << 29, "<a b=c/>");
    CaptureStderr();
    EXPECT_FALSE(MapPointer(HexialDataMap::parseXmlFromBuffer(text.c_str(), "tabs.xml")));
    const std::string report = GetCapturedStderr();
    EXPECT_NE(report.find("HexialDataMap refused XML data from \"tabs.xml\": 536870920 bytes, more than the "
                          "536870911 in which TinyXML can count rows and columns."),
              std::string::npos)
        << report;
    EXPECT_EQ(Count(report, "refused"), 1u) << report;
}

// A file one byte larger than the longest text is refused unread. It is sparse: it takes no
// disk either.
TEST(HexialDataMapLongText, FileLongerThanTinyXmlCanCountIsRefused)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("long.xml", "<a/>");
    ASSERT_EQ(truncate("long.xml", HexialDataMap::MaxXmlLength + 1), 0);
    const long peakBefore = PeakResidentKilobytes();
    CaptureStderr();
    EXPECT_FALSE(MapPointer(HexialDataMap::createFromFile("long.xml")));
    const std::string report = GetCapturedStderr();
    // A read would have touched half a gigabyte.
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 64 * 1024);
    EXPECT_NE(report.find("refused XML data from \"long.xml\": 536870912 bytes, more than"),
              std::string::npos)
        << report;
    EXPECT_EQ(Count(report, "refused"), 1u) << report;
}

// The longest text is read; one byte more is refused and reported once. The texts are views
// that map 1 MiB: blanks before a root element.
TEST(HexialDataMapLongText, TheLongestTextIsReadAndOneByteMoreIsRefused)
{
    Debug::GlobalLogger logger;
    const std::string root = "<a/>";
    for (const size_t length : {HexialDataMap::MaxXmlLength, HexialDataMap::MaxXmlLength + 1})
    {
        SCOPED_TRACE(length);
        const RepeatedTextView text(' ', length - root.size(), root);
        CaptureStderr();
        const MapPointer map(HexialDataMap::parseXmlFromBuffer(text.c_str(), "long.xml"));
        const std::string report = GetCapturedStderr();
        if (length == HexialDataMap::MaxXmlLength)
        {
            EXPECT_TRUE(map);
            EXPECT_EQ(report, "");
            continue;
        }
        EXPECT_FALSE(map);
        EXPECT_NE(report.find("refused XML data from \"long.xml\": 536870912 bytes, more than the 536870911"),
                  std::string::npos)
            << report;
        EXPECT_EQ(Count(report, "refused"), 1u) << report;
    }
}

// What this thread has taken in through read(2) and its kin, less what reading this count took.
class ThreadReadCount
{
public:
    uint64_t Bytes()
    {
        char text[1024] = {};
        const int file = open("/proc/thread-self/io", O_RDONLY);
        const ssize_t got = file >= 0 ? read(file, text, sizeof text - 1) : -1;
        if (file >= 0)
            close(file);
        const char* field = got > 0 ? std::strstr(text, "rchar: ") : nullptr;
        if (!field)
            throw std::runtime_error("no read count for this thread");
        // Its own read counts once it has returned.
        const uint64_t bytes = std::strtoull(field + 7, nullptr, 10) - own;
        own += static_cast<uint64_t>(got);
        return bytes;
    }

private:
    uint64_t own = 0;
};

// A pipe's size is not known before it is read. One that would go on for ever (here cut off
// 64 MiB past the longest text, so that a reader that takes it all still ends) is refused once
// one byte more than the longest text has been read of it: the rest stays in the pipe, whose
// writer meets its closed end.
TEST(HexialDataMapLongText, PipeIsReadNoFurtherThanOneBytePastTheLongestText)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    ASSERT_EQ(mkfifo("pipe.xml", 0600), 0);
    const auto previousPipeSignal = std::signal(SIGPIPE, SIG_IGN);
    const size_t longest = HexialDataMap::MaxXmlLength;
    const size_t offered = longest + 1 + (size_t{64} << 20);
    size_t written = 0;
    bool closedByReader = false;
    size_t pipeCapacity = 0;
    // A root element, then blanks.
    std::thread writer(
        [&]
        {
            const int pipe = open("pipe.xml", O_WRONLY);
            if (pipe < 0)
                return;
            fcntl(pipe, F_SETPIPE_SZ, 1 << 20);
            pipeCapacity = static_cast<size_t>(std::max(fcntl(pipe, F_GETPIPE_SZ), 0));
            const std::string root = "<a/>";
            const std::string blanks(1 << 20, ' ');
            while (written < offered)
            {
                const bool inRoot = written < root.size();
                const size_t most = inRoot ? root.size() - written : blanks.size();
                const ssize_t put = write(pipe, inRoot ? root.data() + written : blanks.data(),
                                          std::min(most, offered - written));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0)
                {
                    closedByReader = errno == EPIPE;
                    break;
                }
                written += static_cast<size_t>(put);
            }
            close(pipe);
        });
    ThreadReadCount reads;
    const uint64_t readBefore = reads.Bytes();
    CaptureStderr();
    const MapPointer map(HexialDataMap::createFromFile("pipe.xml"));
    const uint64_t taken = reads.Bytes() - readBefore;
    const std::string report = GetCapturedStderr();
    writer.join();
    std::signal(SIGPIPE, previousPipeSignal);
    EXPECT_FALSE(map);
    EXPECT_EQ(taken, longest + 1);
    EXPECT_TRUE(closedByReader);
    EXPECT_LE(written, longest + 1 + pipeCapacity);
    EXPECT_NE(report.find("refused XML data from \"pipe.xml\": at least 536870912 bytes, more than the "
                          "536870911"),
              std::string::npos)
        << report;
    EXPECT_EQ(Count(report, "refused"), 1u) << report;
}

} // namespace
