#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// CTest runs every test of a suite as a process of its own beside the others, and fixtures write
// files of fixed names into the temporary folder: each test starts with an empty one of its own,
// the same for GoogleTest's TempDir() and for everything that reads TMPDIR (the games a test
// starts included), never the machine's shared one. Each case leaves a file behind, so a folder
// handed to both cases (one shared by every test) is not empty for the second.
void ExpectAnEmptyFolderOfItsOwn(const std::string& mark)
{
    const fs::path own = testing::TempDir();
    ASSERT_TRUE(fs::is_directory(own)) << own;
    ASSERT_FALSE(fs::equivalent(own, "/tmp")) << own;
    EXPECT_TRUE(fs::equivalent(own, fs::temp_directory_path()))
        << own << " and " << fs::temp_directory_path();
    std::string found;
    for (const auto& entry : fs::directory_iterator(own))
        found += " " + entry.path().filename().string();
    EXPECT_TRUE(found.empty()) << own << " already holds" << found;
    std::ofstream(own / mark) << "left by " << mark << "\n";
}

TEST(OwnTemporaryFolder, EachTestStartsWithAnEmptyFolderOfItsOwn)
{
    ExpectAnEmptyFolderOfItsOwn("first-case");
}

TEST(OwnTemporaryFolder, ASecondTestGetsAnotherFolder)
{
    ExpectAnEmptyFolderOfItsOwn("second-case");
}

} // namespace
