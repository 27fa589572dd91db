/*
 * Checks that path lookup turns backslashes into slashes and takes the letter case found on disk,
 * and that the special folders follow the XDG variables, with fallbacks below HOME.
 */
#include "platform/PathResolver.h"
#include "platform/SpecialFolders.h"
#include "tests/hexmoor/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

TEST(PathResolver, SeparatorsAndLetterCase)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path root = folder.path;
    fs::create_directories(root / "Data" / "Languages");
    std::ofstream(root / "Data" / "Languages" / "Game_Strings_EN.xml") << "<x/>";
    const std::string base = root.string();

    // A "." part is kept while the names around it are matched. When the file is missing, even the
    // "data" before it keeps the case asked for, so the path comes back as given.
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {base + "/Data/Languages/Game_Strings_EN.xml", base + "/Data/Languages/Game_Strings_EN.xml"},
        {base + "\\data\\languages\\game_strings_en.xml", base + "/Data/Languages/Game_Strings_EN.xml"},
        {base + "/data/./LANGUAGES/game_strings_en.XML", base + "/Data/./Languages/Game_Strings_EN.xml"},
        {base + "/data/missing.xml", base + "/data/missing.xml"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::ResolvePath(c.in), c.out) << c.in;
}

TEST(SpecialFolders, FollowXdg)
{
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Platform::GetSpecialFolder(Platform::SpecialFolder::LocalAppData), "/xdg/data");
    EXPECT_EQ(Platform::GetSpecialFolder(Platform::SpecialFolder::RoamingAppData), "/home/player/.config");
    // The XDG rules count a relative path as invalid, so the value is passed over and the fallback
    // below HOME applies.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Platform::GetSpecialFolder(Platform::SpecialFolder::LocalAppData), "/home/player/.local/share");
}

} // namespace
