#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "tests/hexmoor/RepeatedTextView.h"
#include "tests/hexmoor/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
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

} // namespace
