#include <filesystem>
#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

// CTest runs every test of a suite as a process of its own beside the others, and fixtures write
// files of fixed names into the temporary folder: each test starts with an empty one of its own,
// the same for GoogleTest's TempDir() and for everything that reads TMPDIR (the games a test
// starts included), never the machine's shared one.
TEST(OwnTemporaryFolder, EachTestStartsWithAnEmptyFolderOfItsOwn)
{
    const fs::path own = testing::TempDir();
    ASSERT_TRUE(fs::is_directory(own)) << own;
    EXPECT_TRUE(fs::is_empty(own)) << own;
    EXPECT_TRUE(fs::equivalent(own, fs::temp_directory_path()))
        << own << " and " << fs::temp_directory_path();
    EXPECT_FALSE(fs::equivalent(own, "/tmp")) << own;
}

} // namespace
