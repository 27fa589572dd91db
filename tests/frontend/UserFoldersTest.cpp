#include "frontend/UserFolders.h"
#include "gamecore/IUserFolders.h"
#include "hexmoor/core/GlobalLogger.h"
#include "tests/hexmoor/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using Vo::UserFolders;

TEST(UserFolders, CreateDirectoriesKeepsTheRootAndAcceptsWhatExists)
{
    TempFolder folder;
    const std::string absolute = folder.path + "/a/b/c";
    ASSERT_TRUE(Vo::CreateDirectories(absolute + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(absolute));
    EXPECT_TRUE(Vo::CreateDirectories(absolute));
    // Made where it says, not below the working folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/" + folder.path));
    folder.Write("file", "x");
    EXPECT_FALSE(Vo::CreateDirectories(folder.path + "/file/below"));
    EXPECT_FALSE(Vo::CreateDirectories(folder.path + "/file"));
}

// The lower libraries reach the table through its face, and only while it lives.
TEST(UserFolders, TheGameFolderAndItsKinds)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    setenv("HOME", folder.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder.path + "/data").c_str(), 1);
    {
        UserFolders folders;
        folders.SetUp();
        EXPECT_EQ(UserFolders::GetInstance(), &folders);
        EXPECT_EQ(Vo::IUserFolders::GetInstance(), &folders);
        const std::string user = folder.path + "/data/morwick/tarvic/";
        EXPECT_EQ(folders.GetPath(Vo::UserFolder_UserData), user);
        EXPECT_EQ(folders.GetPath(Vo::UserFolder_ScoreDataRoot), user + "scores/");
        EXPECT_EQ(folders.GetPath(Vo::UserFolder_TempGhostLocation), user + "scores/temp/");
        EXPECT_EQ(folders.GetPath(Vo::UserFolder_InternalScoreDataRoot), "data/default_scores/");
        EXPECT_TRUE(std::filesystem::is_directory(user + "scores/temp"));
        // No earlier roaming layout exists here, so there is nothing to migrate.
        EXPECT_FALSE(folders.HasPath(Vo::UserFolder_DeprecatedUserData));
        EXPECT_EQ(folders.GetPath(6), "");
        EXPECT_FALSE(folders.SetPath(Vo::UserFolder_UserData, folder.path + "/other/"));
        EXPECT_EQ(folders.GetPath(Vo::UserFolder_UserData), user);
    }
    EXPECT_EQ(Vo::IUserFolders::GetInstance(), nullptr);
}

// A user folder that cannot be made leaves the kinds below it absent, never relative to
// the working folder (the data tree).
TEST(UserFolders, WithoutAUserFolderNoKindFallsBackOnTheWorkingFolder)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("blocked", "a file where the folder would go");
    setenv("HOME", folder.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder.path + "/blocked").c_str(), 1);
    UserFolders folders;
    folders.SetUp();
    for (int kind : {Vo::UserFolder_UserData, Vo::UserFolder_ScoreDataRoot, Vo::UserFolder_TempGhostLocation})
    {
        EXPECT_FALSE(folders.HasPath(kind)) << kind;
        EXPECT_EQ(folders.GetPath(kind), "") << kind;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/scores"));
}

} // namespace
