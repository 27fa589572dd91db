/*
 * Checks on real files that a move or copy refuses a target name already in use, and that a call
 * which fails returns false, leaves existing contents unchanged and creates no target.
 */
#include "platform/CopyFileNoReplace.h"
#include "platform/MoveFileNoReplace.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

// POSIX rename would replace "newer": the move must refuse and leave both files as they were.
TEST(MoveFileNoReplace, MovesOnlyToAFreeName)
{
    TempFolder folder;
    folder.Write("old", "old ghost");
    folder.Write("newer", "newer ghost");
    EXPECT_FALSE(Platform::MoveFileNoReplace("old", "newer"));
    EXPECT_EQ(ReadFile("old"), "old ghost");
    EXPECT_EQ(ReadFile("newer"), "newer ghost");

    EXPECT_TRUE(Platform::MoveFileNoReplace("old", "free"));
    EXPECT_FALSE(fs::exists("old"));
    EXPECT_EQ(ReadFile("free"), "old ghost");
    EXPECT_FALSE(Platform::MoveFileNoReplace("missing", "other"));
    EXPECT_FALSE(fs::exists("other"));
}

TEST(CopyFileNoReplace, CopiesWholeOnlyToAFreeNameAndLeavesNothingBehind)
{
    TempFolder folder;
    const std::string big(100000, 'g');
    folder.Write("shipped", big);
    folder.Write("mine", "my ghost");
    EXPECT_FALSE(Platform::CopyFileNoReplace("shipped", "mine"));
    EXPECT_EQ(ReadFile("mine"), "my ghost");
    EXPECT_TRUE(Platform::CopyFileNoReplace("shipped", "copy"));
    // The whole text is compared, not just the file's existence, so a copy that stops part-way
    // fails here.
    EXPECT_EQ(ReadFile("copy"), big);
    EXPECT_EQ(ReadFile("shipped"), big);
    EXPECT_FALSE(Platform::CopyFileNoReplace("missing", "none"));
    EXPECT_FALSE(fs::exists("none"));
    // The folder must hold just "shipped", "mine" and "copy". A fourth entry would be a temporary
    // file left by a copy, or a target made for the missing source.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("."))
        ++entries;
    EXPECT_EQ(entries, 3);
}

} // namespace
