#include "platform/RenameFile.h"
#include "platform/RemoveFile.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

// Paths written for the original platform find the files whatever their separators and letter
// case, as every other file access of the game does; a rename replaces, as the save's does.
TEST(RenameFile, FindsBothNamesAsThePathResolverDoes)
{
    TempFolder folder;
    folder.Write("Saves/userdata.xml", "save");
    folder.Write("Saves/userdata.xml.corrupt", "older");
    EXPECT_TRUE(Platform::RenameFile("saves\\USERDATA.xml", "SAVES/userdata.xml.corrupt"));
    EXPECT_FALSE(fs::exists("Saves/userdata.xml"));
    EXPECT_EQ(ReadFile("Saves/userdata.xml.corrupt"), "save");
    EXPECT_TRUE(Platform::RenameFile("saves/userdata.xml.CORRUPT", "saves/kept.xml"));
    EXPECT_EQ(ReadFile("Saves/kept.xml"), "save");
    EXPECT_FALSE(Platform::RenameFile("saves/missing.xml", "saves/other.xml"));
    EXPECT_FALSE(fs::exists("Saves/other.xml"));
}

TEST(RemoveFile, FindsTheNameAsThePathResolverDoes)
{
    TempFolder folder;
    folder.Write("Scores/Local/a.9.TzGhostBin", "ghost");
    EXPECT_TRUE(Platform::RemoveFile("scores\\local\\A.9.tzghostbin"));
    EXPECT_FALSE(fs::exists("Scores/Local/a.9.TzGhostBin"));
    EXPECT_FALSE(Platform::RemoveFile("scores/local/a.9.TzGhostBin"));
    EXPECT_TRUE(fs::exists("Scores/Local"));
}

} // namespace
