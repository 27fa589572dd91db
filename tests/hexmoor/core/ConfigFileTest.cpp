/*
 * Checks how settings are read from an ini file: matching of names, trimming, number parsing and
 * the fallback to defaults. Each test writes its file into a temporary working directory, opens it
 * by bare name, selects a section and then reads keys from it. The folder has to be made first,
 * because the config path is relative to the working directory.
 */
#include "hexmoor/core/ConfigFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

// The text opens with a UTF-8 byte order mark and ends its lines in CRLF; neither may leak into a
// name or value, or "Large" would not compare equal.
const char* const SampleIni = "\xEF\xBB\xBF; developer switches\r\n"
                              "[Dev]\r\n"
                              "  CreateConsole = TRUE \r\n"
                              "MiniDumpType=Large\r\n"
                              "Quoted=\"  spaced value  \"\r\n"
                              "Flag=1\r\n"
                              "Word=abc\r\n"
                              "Speed=2.5\r\n"
                              "Count=-12xyz\r\n"
                              "Count=99\r\n"
                              "Empty=\r\n"
                              "[options]\r\n"
                              "ArrowKeyLeaning=true\r\n"
                              "[Dev]\r\n"
                              "Late=ignored-section-repeat\r\n";

TEST(ConfigFile, ProfileSemantics)
{
    TempFolder folder;
    folder.Write("config/tarvic.ini", SampleIni);
    Hx::ConfigFile config("tarvic");
    EXPECT_EQ(config.GetPath().Full(), "config/tarvic.ini");

    config.SetSection("dev");
    EXPECT_TRUE(config.ReadBool("createconsole", false));
    EXPECT_FALSE(config.ReadBool("Flag", true)); // "1" is not "true"
    EXPECT_EQ(config.ReadString("MiniDumpType", "none"), "Large");
    // Quotes are dropped but the spaces inside them stay, unlike the spaces around the unquoted
    // TRUE.
    EXPECT_EQ(config.ReadString("Quoted", ""), "  spaced value  ");
    // A key that is present but empty yields the empty text; the default is for absent keys.
    EXPECT_EQ(config.ReadString("Empty", "default"), "");
    EXPECT_EQ(config.ReadString("Missing", "default"), "default");
    EXPECT_FLOAT_EQ(config.ReadFloat("Speed", 1.0f), 2.5f);
    // Text without a leading number reads as 0, not as the default 7.
    EXPECT_FLOAT_EQ(config.ReadFloat("Word", 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(config.ReadFloat("Missing", 0.1234567f), 0.123457f); // default as "%f" prints it
    EXPECT_EQ(config.ReadInt("Count", 5), -12);                          // first match wins
    EXPECT_EQ(config.ReadInt("Word", 5), 0);
    EXPECT_EQ(config.ReadInt("Missing", 5), 5);

    config.SetSection("Options");
    EXPECT_TRUE(config.ReadBool("ArrowKeyLeaning", false));
    config.section = "Nowhere";
    EXPECT_TRUE(config.ReadBool("ArrowKeyLeaning", true));
}

TEST(ConfigFile, LongValuesAreCutAndMissingFileGivesDefaults)
{
    TempFolder folder;
    folder.Write("config/long.ini", "[S]\nKey=" + std::string(300, 'v') + "\n");
    Hx::ConfigFile config("long");
    config.SetSection("S");
    // Of the 300 characters written, 254 are kept.
    EXPECT_EQ(config.ReadString("Key", "").size(), 254u);

    Hx::ConfigFile missing("does_not_exist");
    missing.SetSection("Dev");
    EXPECT_EQ(missing.ReadString("Locale", "en"), "en");
    EXPECT_EQ(missing.ReadInt("X", 3), 3);
    // Both defaults are asked for, so a constant answer could not pass.
    EXPECT_FALSE(missing.ReadBool("CreateConsole", false));
    EXPECT_TRUE(missing.ReadBool("Other", true));
}

TEST(ConfigFile, FileNameMatchesWithoutCase)
{
    TempFolder folder;
    // Folder, file name and extension all differ in case from the config/core_config.ini that is
    // asked for.
    folder.Write("Config/Core_Config.INI", "[Dev]\nDevKeys=true\n");
    Hx::ConfigFile config("core_config");
    config.SetSection("Dev");
    EXPECT_TRUE(config.ReadBool("DevKeys", false));
}

} // namespace
