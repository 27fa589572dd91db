#include "levels/GhostScoreId.h"
#include "tests/hexmoor/TempFolder.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

using Vo::GhostScoreId;

// A record names a score only as what the writer writes: a positive id in decimal, then a line
// end. Anything else (a save that kept no ids, an empty or cut file, a sign, a number past the
// ids' 32 bits, a long file) is the run of no score.
TEST(GhostScoreId, ReadsOnlyAWholeId)
{
    const TempFolder folder;
    const std::string ghost = folder.path + "/a.0.TzGhostBin";
    const struct
    {
        const char* text;
        int id;
    } cases[] = {
        {"7\n", 7},
        {"7", 7},
        {"7\r\n", 7},
        {"2147483647\n", INT_MAX},
        {"", 0},
        {"\n", 0},
        {"0\n", 0},
        {"-5\n", 0},
        {"+5\n", 0},
        {" 5\n", 0},
        {"12x\n", 0},
        {"5\n6\n", 0},
        {"2147483648\n", 0},
        {"99999999999999999999\n", 0},
        {"0000000000000007\n", 0},
    };
    for (const auto& c : cases)
    {
        folder.Write("a.0.TzGhostBin.score_id", c.text);
        EXPECT_EQ(GhostScoreId::Read(ghost), c.id) << '"' << c.text << '"';
    }

    GhostScoreId::Forget(ghost);
    EXPECT_EQ(GhostScoreId::Read(ghost), 0);
    ASSERT_TRUE(GhostScoreId::Write(ghost, 57));
    EXPECT_EQ(GhostScoreId::Read(ghost), 57);
    EXPECT_FALSE(GhostScoreId::Write(ghost, 0));
    EXPECT_EQ(GhostScoreId::Read(ghost), 57);
    EXPECT_FALSE(GhostScoreId::Write(folder.path + "/no folder/a.0.TzGhostBin", 57));
}

} // namespace
