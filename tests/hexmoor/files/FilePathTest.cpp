/*
 * Checks how a path is cut into directory, name and extension and put together again, and how
 * files are found on disk by path or by wildcard. The disk tests first fill a temporary folder,
 * against which their relative paths are then resolved.
 */
#include "hexmoor/files/FilePath.h"
#include "tests/hexmoor/TempFolder.h"
#include "hexmoor/files/DirectoryScan.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

TEST(FilePath, Split)
{
    // A backslash separates only when the path has no forward slash: "a/b\c.txt" splits at the
    // slash and keeps "b\c" as the name. The extension starts after the last dot, so
    // "archive.tar.gz" gives "gz".
    const struct
    {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"levels/test/level1.xml", "levels/test", "level1", "xml"},
        {"a/b\\c.txt", "a", "b\\c", "txt"},
        {"data\\meshes\\car.msh", "data\\meshes", "car", "msh"},
        {"readme", "", "readme", ""},
        {"archive.tar.gz", "", "archive.tar", "gz"},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        Hx::FilePath path;
        path.Split(c.path);
        EXPECT_EQ(path.Directory(), c.directory) << c.path;
        EXPECT_EQ(path.Name(), c.name) << c.path;
        EXPECT_EQ(path.Extension(), c.extension) << c.path;
        EXPECT_EQ(path.Full(), c.path);
    }
}

TEST(FilePath, JoinAndExists)
{
    TempFolder folder;
    folder.Write("Config/Tarvic.ini", "[Dev]\n");
    Hx::FilePath path;
    path.Join("config", "tarvic", "ini");
    EXPECT_EQ(path.Full(), "config/tarvic.ini");
    EXPECT_TRUE(path.Exists()); // found without regard to letter case
    path.Join("config", "missing", "ini");
    EXPECT_FALSE(path.Exists());
}

TEST(DirectoryScan, MatchesFilesOnlyWithoutCase)
{
    TempFolder folder;
    folder.Write("data/a.xml", "");
    folder.Write("data/B.XML", "");
    folder.Write("data/b.txt", "");
    // This folder's own name fits "*.xml", yet neither it nor the file inside may be listed.
    folder.Write("data/c.xml/inner.xml", "");

    Hx::DirectoryScan scan;
    scan.SetPattern("data/*.xml");
    EXPECT_EQ(scan.GetPattern(), "data\\*.xml");
    EXPECT_TRUE(scan.Scan());
    std::vector<std::string> files = scan.GetFiles();
    // Sorting frees the check from the order of the scan; 'B' (66) sorts before 'a' (97).
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"B.XML", "a.xml"}));

    scan.SetPattern("DATA\\*.txt");
    EXPECT_TRUE(scan.Scan());
    EXPECT_EQ(scan.GetFiles(), std::vector<std::string>{"b.txt"});

    // A folder without a match and a missing folder both give false, and the "b.txt" found earlier
    // must not linger in the reused scan.
    scan.SetPattern("data/*.lua");
    EXPECT_FALSE(scan.Scan());
    scan.SetPattern("nowhere/*.xml");
    EXPECT_FALSE(scan.Scan());
    EXPECT_TRUE(scan.GetFiles().empty());
}

TEST(DirectoryScan, Wildcards)
{
    const struct
    {
        const char* wildcard;
        const char* name;
        bool match;
    } cases[] = {{"*.xml", "a.xml", true},       {"*.xml", "a.XML", true},         {"*.xml", "a.xmlx", false},
                 {"lvl?.txt", "lvl1.txt", true}, {"lvl?.txt", "lvl10.txt", false}, {"*", "", true},
                 {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false}};
    // '?' takes exactly one character, so "lvl?.txt" refuses "lvl10.txt", while '*' may take none.
    for (const auto& c : cases)
        EXPECT_EQ(Hx::WildcardMatch(c.wildcard, c.name), c.match) << c.wildcard << " " << c.name;
}

} // namespace
