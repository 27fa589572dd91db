/*
 * Checks how a manifest becomes a list of file paths, from the parsing of single lines to the
 * reading of whole files. Folder and extension lines shape the names and patterns that follow
 * them, so the order of lines in a manifest matters.
 */
#include "hexmoor/files/ReadManifest.h"
#include "tests/hexmoor/TempFolder.h"
#include "hexmoor/core/GlobalLogger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ReadManifest, LineKinds)
{
    const struct
    {
        const char* line;
        int kind;
        const char* text;
    } cases[] = {
        {"\"Crate\"", Hx::ManifestName, "Crate"},
        {"  \"Props\\Lamp\"  \t", Hx::ManifestName, "Props/Lamp"},
        {"\"Props\\*.xml\"", Hx::ManifestPattern, "Props/*.xml"},
        {"  ext =  \"txt\" // text objects", Hx::ManifestExtension, ".txt"},
        {"EXT=\".xml\"", Hx::ManifestExtension, ".xml"},
        {"Path= \"Data\\Levels\\\"", Hx::ManifestFolder, "Data/Levels/"},
        {"\"Crate\"\r", Hx::ManifestName, "Crate"},
        {"\"Crate\" x", Hx::ManifestIgnored, ""},
        {"PATH = \"a=b\"", Hx::ManifestIgnored, ""},
        {"FOLDER = \"x\"", Hx::ManifestIgnored, ""},
        {"\"a=b\"", Hx::ManifestIgnored, ""},
        {"// \"Crate\"", Hx::ManifestIgnored, ""},
        {"\"Crate", Hx::ManifestIgnored, ""},
        {"", Hx::ManifestIgnored, ""},
    };
    for (const auto& c : cases)
    {
        // The parser gets a writable copy because the result is read from this same buffer at the
        // offset: the closing quote has to give way to a terminator, and backslashes to slashes.
        std::string line = c.line;
        int offset = -1;
        EXPECT_EQ(Hx::ParseManifestLine(line.data(), offset), c.kind) << c.line;
        // An ignored line has no text, so its offset is left unchecked.
        if (c.kind != Hx::ManifestIgnored)
        {
            EXPECT_STREQ(line.c_str() + offset, c.text) << c.line;
        }
    }
}

TEST(ReadManifest, NamesPatternsFoldersAndExtensions)
{
    TempFolder folder;
    folder.Write("Objects/Props/b.xml", "");
    folder.Write("Objects/Props/A.xml", "");
    folder.Write("Objects/Props/c.txt", "");
    // The first three bytes are the UTF-8 byte order mark, which must not keep the first line from
    // being read as a name.
    folder.Write("objects.manifest", "\xEF\xBB\xBF"
                                     "\"Loose\"\n"
                                     "PATH = \"Objects/\"\n"
                                     "EXT = \"xml\"\n"
                                     "\"Crate\"\n"
                                     "\"Props\\*.xml\"\n"
                                     "\"NoSuchFolder\\*.xml\"\n");
    std::vector<std::string> files = {"stale"};
    ASSERT_TRUE(Hx::ReadManifest("objects.manifest", files));
    // "Loose" precedes the PATH and EXT lines, so it gets an empty folder, a slash and no
    // extension. "Crate" gets both and is listed though no such file was written. The pattern
    // gives only files that exist, and the one for a missing folder adds nothing without failing
    // the read.
    const std::vector<std::string> expected = {"/Loose", "Objects/Crate.xml", "Objects/Props/A.xml",
                                               "Objects/Props/b.xml"};
    EXPECT_EQ(files, expected);

    // A successful read replaces the old entries, as "stale" showed; a failed one leaves the list
    // alone.
    std::vector<std::string> untouched = {"kept"};
    EXPECT_FALSE(Hx::ReadManifest("missing.manifest", untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"kept"});
}

TEST(ReadManifest, CrlfLinesReadLikeLfLines)
{
    std::vector<std::string> files;
    ASSERT_TRUE(Hx::ReadManifest(TARVIC_TEST_DATA "/manifest/crlf.manifest", files));
    const std::vector<std::string> expected = {"Objects/Crate.xml", "Objects/Props/Lamp.xml"};
    EXPECT_EQ(files, expected);
}

TEST(ReadManifest, OverlongLineIsReportedAndSkipped)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    // The second line has 1100 letters and two quotes, 1102 characters against the limit of 1023.
    // The lines around it must still be read.
    folder.Write("list.manifest", "\"First\"\n\"" + std::string(1100, 'x') + "\"\n\"Last\"\n");
    std::vector<std::string> files;
    CaptureStderr();
    ASSERT_TRUE(Hx::ReadManifest("list.manifest", files));
    const std::string report = GetCapturedStderr();
    EXPECT_EQ(files, (std::vector<std::string>{"/First", "/Last"}));
    EXPECT_NE(report.find("Line 2 of manifest \"list.manifest\" is longer than 1023 characters"),
              std::string::npos)
        << report;
}

} // namespace
