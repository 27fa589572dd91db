#include "levels/CreditsLevel2.h"
#include "hexmoor/core/GlobalLogger.h"
#include "tests/hexmoor/TempFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The credits file's lines: its first names the track; one piece is a heading, two or more
// the two lines under an empty heading (the rest dropped), none no entry.
TEST(CreditsLevel2, EachLineOfTheFileIsAHeadingOrTwoLines)
{
    Debug::GlobalLogger logger;
    Vo::CreditsLevel2 credits;
    const TempFile file("lines.txt", "Levels/credits.xml\r\nTarvic\n$Made by$$the team$extra\n$$$\n\nThe End");
    credits.LoadCredits(file.path);
    EXPECT_EQ(credits.GetLevelFile(), "Levels/credits.xml");
    const std::vector<Vo::CreditsEntry>& entries = credits.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].heading, "Tarvic");
    EXPECT_EQ(entries[0].firstLine, "");
    EXPECT_EQ(entries[1].heading, "");
    EXPECT_EQ(entries[1].firstLine, "Made by");
    EXPECT_EQ(entries[1].secondLine, "the team");
    EXPECT_EQ(entries[2].heading, "The End");
}

// A line longer than 127 characters is taken cut to 127 and ends the reading; a missing file
// is told once and leaves no entries.
TEST(CreditsLevel2, ALongLineEndsTheFileAndAMissingFileIsTold)
{
    Debug::GlobalLogger logger;
    Vo::CreditsLevel2 credits;
    const TempFile file("long.txt", "Levels/credits.xml\nFirst\n" + std::string(200, 'x') + "\nNever");
    credits.LoadCredits(file.path);
    ASSERT_EQ(credits.GetEntries().size(), 2u);
    EXPECT_EQ(credits.GetEntries()[1].heading, std::string(127, 'x'));

    CaptureStdout();
    CaptureStderr();
    credits.LoadCredits("/nonexistent/credits.txt");
    const std::string log = GetCapturedStdout() + GetCapturedStderr();
    EXPECT_TRUE(credits.GetEntries().empty());
    EXPECT_NE(log.find("Failed to open credits file /nonexistent/credits.txt"), std::string::npos) << log;
}

// Without tunnels the entries go by on the clock: 2.5 s in, 3 s held, 2.5 s out, the next;
// after the last nothing more happens.
TEST(CreditsLevel2, WithoutTunnelsAnEntryLastsEightSeconds)
{
    Debug::GlobalLogger logger;
    Vo::CreditsLevel2 credits;
    const TempFile file("timed.txt", "Levels/none.xml\nOne\nTwo\n");
    credits.LoadCredits(file.path);
    ASSERT_FALSE(credits.IsPositionMode());
    const float frame = 1.0f / 64.0f;
    // The level starts its first entry fading in (phase 1) at load; here from phase 0.
    std::vector<int> changes;
    int last = credits.GetEntryIndex();
    for (int step = 1; step <= 20 * 64; ++step)
    {
        credits.UpdateCredits(frame);
        if (credits.GetEntryIndex() != last)
            changes.push_back(step);
        last = credits.GetEntryIndex();
    }
    ASSERT_EQ(changes.size(), 2u);
    // Phase 0 takes a frame, then 2.5 + 3 + 2.5 s each over by one frame.
    EXPECT_NEAR(changes[0] * frame, 8.0f, 4 * frame);
    EXPECT_NEAR((changes[1] - changes[0]) * frame, 8.0f, 4 * frame);
    EXPECT_EQ(credits.GetEntryIndex(), 2);
}

} // namespace
