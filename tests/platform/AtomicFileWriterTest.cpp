#include "platform/AtomicFileWriter.h"
#include "platform/WriteFileAtomically.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Every entry below the working folder, so that a stray temporary file or a second folder
// spelt in another case shows.
std::vector<std::string> Entries()
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        entries.push_back(entry.path().lexically_relative(".").string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The folder and an existing file are found whatever the letter case of the path asked for;
// a new file takes the name it was given, inside the folder that exists.
TEST(WriteFileAtomically, FindsTheFolderAndTheFileWhateverTheLetterCase)
{
    TempFolder folder;
    folder.Write("Saves/Profiles/old.xml", "old");
    const struct
    {
        const char* asked;
        const char* written;
    } cases[] = {
        {"saves/new.xml", "Saves/new.xml"},
        {"SAVES\\profiles\\Other.xml", "Saves/Profiles/Other.xml"},
        {"saves/profiles/OLD.XML", "Saves/Profiles/old.xml"},
        {"top.xml", "top.xml"},
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string("text of ") + c.asked;
        EXPECT_TRUE(Platform::WriteFileAtomically(c.asked, text.data(), text.size())) << c.asked;
        EXPECT_EQ(ReadFile(c.written), text) << c.asked;
    }
    const std::vector<std::string> expected = {
        "Saves",         "Saves/Profiles", "Saves/Profiles/Other.xml", "Saves/Profiles/old.xml",
        "Saves/new.xml", "top.xml"};
    EXPECT_EQ(Entries(), expected);
}

// A write that fails part-way (the file-size limit, as a full disk would), a text marked as
// failed and a folder that does not exist all leave the old file whole and nothing beside it.
TEST(AtomicFileWriter, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    folder.Write("Saves/userdata.xml", "old");
    const std::string big(64 * 1024, 'x');
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(Platform::WriteFileAtomically("saves/userdata.xml", big.data(), big.size()));
    }

    Platform::AtomicFileWriter writer;
    FILE* file = writer.Open("saves/USERDATA.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(writer.GetPath(), "Saves/userdata.xml");
    std::fputs("half", file);
    writer.MarkFailed();
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(writer.GetError().empty());

    EXPECT_EQ(writer.Open("missing/userdata.xml"), nullptr);
    EXPECT_FALSE(writer.GetError().empty());
    EXPECT_FALSE(writer.Commit());

    // An abandoned writer throws its text away.
    {
        Platform::AtomicFileWriter abandoned;
        ASSERT_NE(abandoned.Open("Saves/userdata.xml"), nullptr);
    }

    EXPECT_EQ(ReadFile("Saves/userdata.xml"), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Saves", "Saves/userdata.xml"}));

    ASSERT_NE(file = writer.Open("saves/userdata.xml"), nullptr);
    std::fputs("new", file);
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFile("Saves/userdata.xml"), "new");
}

// A game killed mid-save leaves its temporary file: the next start deletes it (in any folder
// below), but never the file of a writer still running, nor a file that only looks alike.
TEST(AtomicFileWriter, LeftoversOfKilledWritersAreRemoved)
{
    TempFolder folder;
    folder.Write("Saves/userdata.xml", "old");
    folder.Write("Saves/scores/Local/a.xml/scores.TzScoreSet", "table");
    for (const char* target : {"Saves/userdata.xml", "Saves/scores/Local/a.xml/scores.TzScoreSet"})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Platform::AtomicFileWriter writer;
            FILE* file = writer.Open(target);
            if (file)
                std::fputs("half", file);
            _exit(file && std::fflush(file) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string running = "Saves/userdata.xml.tmp-" + std::to_string(getppid()) + "-7";
    const std::string own = "Saves/userdata.xml.tmp-" + std::to_string(getpid()) + "-8";
    const std::vector<std::string> kept = {running, own, "Saves/notes.tmp-12-x", "Saves/.tmp-5-5",
                                           "Saves/userdata.xml.tmp-99999999999999999999-1"};
    for (const std::string& name : kept)
        folder.Write(name, "kept");
    ASSERT_EQ(Entries().size(), 13u);

    EXPECT_EQ(Platform::AtomicFileWriter::RemoveLeftovers("saves"), 2);
    std::vector<std::string> expected = {"Saves",
                                         "Saves/scores",
                                         "Saves/scores/Local",
                                         "Saves/scores/Local/a.xml",
                                         "Saves/scores/Local/a.xml/scores.TzScoreSet",
                                         "Saves/userdata.xml"};
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadFile("Saves/userdata.xml"), "old");
}

} // namespace
