/*
 * Writes and reads small files through the text stream and checks the exact bytes, the values read
 * back, the return values and the reports on stderr. A value is written as text with one blank
 * after it, and a read takes the next word, so reads must follow the order of the writes. Raw
 * bytes and single characters are the exceptions, as they go without skipping or adding blanks. A
 * file written in a test is closed, by call or by leaving a scope, before it is opened again for
 * reading.
 */
#include "hexmoor/data/TextFileDataStream.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/StreamFloat4.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(TextFileDataStream, ValuesAreTextFollowedByABlank)
{
    TempFolder folder;
    {
        Data::TextFileDataStream out;
        ASSERT_TRUE(out.openFile("values.txt", "wt"));
        EXPECT_TRUE(out.write(5));
        EXPECT_TRUE(out.write(2.5f));
        EXPECT_TRUE(out.write(std::string("abc")));
        EXPECT_TRUE(out.write(true));
        EXPECT_TRUE(out.write(-3L));
        EXPECT_TRUE(out.writeNewline());
        EXPECT_TRUE(out.write(0.125));
        // Above the signed 32-bit limit of 2147483647, so formatting it as a signed int would give
        // -294967296 instead.
        EXPECT_TRUE(out.write(4000000000UL));
        EXPECT_TRUE(out.write(4000000000u));
        EXPECT_TRUE(out.write(static_cast<unsigned short>(65535)));
        EXPECT_TRUE(out.write(static_cast<short>(-32768)));
        // The form with a length still adds the blank, unlike the raw byte form used in the next
        // test.
        EXPECT_TRUE(out.write("word", 4));
        EXPECT_TRUE(out.closeFile());
    }
    // The newline follows the blank after -3 and has none of its own. Floating-point values get
    // six decimals, and true is written as 1.
    EXPECT_EQ(ReadFile("values.txt"),
              "5 2.500000 abc 1 -3 \n0.125000 4000000000 4000000000 65535 -32768 word ");

    Data::TextFileDataStream in;
    ASSERT_TRUE(in.openFile("values.txt", "rt"));
    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    long l = 0;
    double d = 0;
    unsigned long ul = 0;
    unsigned u = 0;
    unsigned short us = 0;
    short sh = 0;
    char word[8] = {};
    // The chain stops at the first failing read, and its order has to match the writes. The
    // newline between -3 and 0.125 is skipped like a blank.
    EXPECT_TRUE(in.get(i) && in.get(f) && in.get(s) && in.get(b) && in.get(l) && in.get(d) && in.get(ul) &&
                in.get(u) && in.get(us) && in.get(sh) && in.get(word, 8));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(b);
    EXPECT_EQ(l, -3);
    EXPECT_EQ(d, 0.125);
    EXPECT_EQ(ul, 4000000000UL);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(sh, -32768);
    EXPECT_STREQ(word, "word");
    // A read at the end of the file must fail without touching its target, which is why this
    // starts at a value the file does not hold.
    float atEnd = 7.0f;
    EXPECT_FALSE(in.get(atEnd));
    EXPECT_EQ(atEnd, 7.0f);
    EXPECT_FALSE(in.isGood());
}

TEST(TextFileDataStream, BooleansCharactersAndRawBytes)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("bools.txt", "0 7 x");
    Data::TextFileDataStream in;
    ASSERT_TRUE(in.openFile("bools.txt", "rt"));
    bool first = true;
    bool second = false;
    EXPECT_TRUE(in.get(first));
    // Any number other than zero reads as true, here 7. The read stops right behind the digit and
    // leaves the blank for the character read below.
    EXPECT_TRUE(in.get(second));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // A character read takes the very next one, blanks included.
    char blank = 0;
    unsigned char letter = 0;
    EXPECT_TRUE(in.get(blank));
    EXPECT_TRUE(in.get(letter));
    EXPECT_EQ(blank, ' ');
    EXPECT_EQ(letter, 'x');

    // A zero would end a C string and a newline would end a word, so these bytes come through only
    // if they are copied by count.
    const unsigned char bytes[4] = {0, 1, 0xFE, '\n'};
    {
        // No closeFile here: leaving the scope has to put the bytes in the file before it is
        // opened below.
        Data::TextFileDataStream out;
        ASSERT_TRUE(out.openFile("raw.bin", "wt"));
        EXPECT_TRUE(out.write(bytes, 4u));
    }
    Data::TextFileDataStream raw;
    ASSERT_TRUE(raw.openFile("raw.bin", "rt"));
    unsigned char back[4] = {};
    EXPECT_TRUE(raw.get(back, 4u));
    // The explicit length makes the comparison go on past the leading zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4),
              std::string(reinterpret_cast<const char*>(bytes), 4));
    unsigned char more[8] = {};
    CaptureStderr();
    // All four bytes are used up and raw writes add no blank, so nothing is left of the 8 asked
    // for.
    EXPECT_FALSE(raw.get(more, 8u));
    EXPECT_NE(GetCapturedStderr().find("Amount requested was 8 bytes, amount read in was 0 bytes."),
              std::string::npos);
}

TEST(TextFileDataStream, OverlongWordsAreCutAndReported)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    const std::string longWord(2000, 'w');
    folder.Write("words.txt", "abcdef\n\n  next " + longWord + " last");
    Data::TextFileDataStream in;
    ASSERT_TRUE(in.openFile("words.txt", "rt"));

    // Filled with question marks and no terminator, so the comparison with "abc" also shows that
    // the read wrote the zero itself: three characters and the terminator fill the four bytes.
    char small[4] = {'?', '?', '?', '?'};
    CaptureStderr();
    EXPECT_FALSE(in.get(small, 4));
    std::string report = GetCapturedStderr();
    EXPECT_STREQ(small, "abc");
    EXPECT_NE(report.find("1>"), std::string::npos);
    EXPECT_NE(
        report.find("BUFFER OVERWRITE!!  A string was written to a buffer which was too small to contain "
                    "it.\nSource file: \"words.txt\"\nBuffer size: 4\nAmount read: 6"),
        std::string::npos)
        << report;

    std::string word;
    // The cut word was consumed whole: the next read gives "next", not the remaining "def", and
    // skips the empty line on the way.
    EXPECT_TRUE(in.get(word));
    EXPECT_EQ(word, "next");
    CaptureStderr();
    EXPECT_FALSE(in.get(word));
    report = GetCapturedStderr();
    // A string target keeps its old value when the word exceeds the 1024-byte limit, whereas the
    // character buffer above received the part that fitted.
    EXPECT_EQ(word, "next");
    EXPECT_NE(report.find("Buffer size: 1024\nAmount read: 2000"), std::string::npos) << report;
    EXPECT_TRUE(in.get(word));
    EXPECT_EQ(word, "last");
}

TEST(TextFileDataStream, OpeningRules)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("a.txt", "1 2 3");
    folder.Write("b.txt", "4");
    // One stream serves all the cases, so their order matters: the third opens b.txt while a.txt
    // is still open, which is what makes it report.
    Data::TextFileDataStream stream;
    const struct
    {
        const char* path;
        const char* mode;
        bool opened;
        const char* report;
    } cases[] = {
        {"a.txt", "r", false, "3>"},
        {"a.txt", "rt", true, ""},
        {"b.txt", "rt", true, "4>"},
        {"missing.txt", "rt", false, "Failed to open file \"missing.txt\"."},
    };
    for (const auto& c : cases)
    {
        CaptureStderr();
        EXPECT_EQ(stream.openFile(c.path, c.mode), c.opened) << c.path << c.mode;
        const std::string report = GetCapturedStderr();
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
    }
    // The same opens again under a single capture, to check the full wording of both messages.
    CaptureStderr();
    stream.openFile("a.txt", "r");
    stream.openFile("a.txt", "rt");
    stream.openFile("b.txt", "rt");
    const std::string report = GetCapturedStderr();
    EXPECT_NE(report.find("Invalid mode for opening a read/write file."), std::string::npos);
    EXPECT_NE(report.find("Closing the previous file, \"a.txt\" in favor of the new one, \"b.txt\"."),
              std::string::npos);
    int four = 0;
    // Reading 4 shows that the stream is now on b.txt, since a.txt starts with 1.
    EXPECT_TRUE(stream.get(four));
    EXPECT_EQ(four, 4);
}

TEST(TextFileDataStream, StreamFloat4ReadsAllFour)
{
    TempFolder folder;
    folder.Write("three.txt", "1.5 2.5 3.5");
    Data::TextFileDataStream in;
    ASSERT_TRUE(in.openFile("three.txt", "rt"));
    // The 9 marks the element that the file has no number for. The read fails as a whole, yet the
    // three numbers found before the end are kept.
    float values[4] = {0, 0, 0, 9};
    EXPECT_FALSE(Hx::StreamFloat4(in, values));
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], 2.5f);
    EXPECT_EQ(values[2], 3.5f);
    EXPECT_EQ(values[3], 9.0f);
}

// A write that fails part-way leaves the old file whole.
TEST(TextFileDataStream, FailedWriteKeepsTheOldFile)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("object.txt", "1 2 3 ");
    bool closed = true;
    std::string report;
    {
        // The numbers 0 to 4999 with their blanks take 23890 bytes, far over this limit. The limit
        // ends with the scope, before the file is read back.
        const FileSizeLimit limit(4096);
        CaptureStderr();
        {
            Data::TextFileDataStream out;
            ASSERT_TRUE(out.openFile("object.txt", "wt"));
            for (int i = 0; i < 5000; ++i)
                out.write(i);
            // The result of closing is what tells the caller that the data did not reach the file.
            closed = out.closeFile();
        }
        report = GetCapturedStderr();
    }
    EXPECT_FALSE(closed);
    // Opening with "wt" must therefore not empty the existing file.
    EXPECT_EQ(ReadFile("object.txt"), "1 2 3 ");
    EXPECT_NE(report.find("the previous file is unchanged"), std::string::npos) << report;
}

} // namespace
