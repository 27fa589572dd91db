/*
 * Checks how game texts are looked up, cut to a length and replaced by their defaults. A
 * Localization object publishes itself through GetInstance, and the static GetString and
 * LocalizedString find the loaded table without being handed it. The tests move from no table, to
 * a test table with good and bad entries, to loading and unloading the data tree's own tables.
 * Warnings are read back from stderr, so each capture has to start before the call that may
 * report.
 */
#include "hexmoor/text/Localization.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/text/LocalizedString.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char* const TestTable = TARVIC_TEST_DATA "/localization/game_strings_test.xml";

// No Localization exists here, so the default is shown and nothing is reported, since a missing
// table is not an error.
TEST(Localization, WithoutATableEveryTextIsItsDefaultCut)
{
    Debug::GlobalLogger logger;
    const struct
    {
        const char* defaultText;
        // The limit counts bytes, not characters, and a cut never splits a UTF-8 sequence. The
        // umlaut takes bytes 4 and 5, so a limit of 4 falls back to the three bytes of "Zur",
        // while 5 keeps it whole.
        int maximumLength;
        const char* shown;
    } cases[] = {
        {"Quit To Credits Screen?", 32, "Quit To Credits Screen?"},
        {"A top of the line antivirus car", 16, "A top of the lin"},
        {"Zur\xC3\xBC"
         "ck",
         4, "Zur"},
        {"Zur\xC3\xBC"
         "ck",
         5, "Zur\xC3\xBC"},
        {"anything", 0, ""},
    };
    for (const auto& c : cases)
    {
        CaptureStderr();
        Hx::LocalizedString text("menu", "story button", c.defaultText, c.maximumLength);
        EXPECT_EQ(text.GetStdString(), c.shown);
        EXPECT_STREQ(text.GetCStr(), c.shown);
        // Falling back to the default counts as resolved too.
        EXPECT_TRUE(text.IsResolved());
        EXPECT_EQ(GetCapturedStderr(), "");
    }
}

TEST(Localization, LookupsFallBackAndCut)
{
    // Declared first so that it outlives the localization, as locals are destroyed in reverse
    // order.
    Debug::GlobalLogger logger;
    Hx::Localization localization;
    ASSERT_TRUE(localization.LoadLocalization(TestTable));
    const struct
    {
        const char* category;
        const char* label;
        const char* defaultText;
        int maximumLength;
        const char* shown;
        // Part of the warning expected on stderr; nullptr means the lookup must stay silent. The
        // "Menu" row shows that category names are case-sensitive.
        const char* report;
    } cases[] = {
        {"menu", "story button", "Story", 24, "Geschichte", nullptr},
        {"menu", "quit to credits screen menu label", "Quit To Credits Screen?", 32,
         "Zum Abspann wechseln und das Spi", nullptr},
        {"menu", "umlaut at the cut", "Volume", 7, "Lautst", nullptr},
        {"controls menu", "gamepad button label", "Gamepad", 32, "Spielsteuerung", nullptr},
        {"menu", "back button label", "Back", 24, "Back", "not a string by XML/HexialDataMap standard."},
        {"menu", "no such label", "Nope", 24, "Nope", "No such label (no such label) in category menu."},
        {"achievements", "first win", "First Win", 32, "First Win", "No such category (achievements)."},
        {"Menu", "story button", "Story", 24, "Story", "No such category (Menu)."},
    };
    for (const auto& c : cases)
    {
        Hx::LocalizedString text(c.category, c.label, c.defaultText, c.maximumLength);
        // Capture starts after construction, so the expected report has to come from the reads
        // below: the lookup happens on first use, not in the constructor.
        CaptureStderr();
        EXPECT_EQ(text.GetStdString(), c.shown) << c.label;
        // The second read must give the same text without reporting again.
        EXPECT_EQ(text.GetStdString(), c.shown) << c.label;
        const std::string report = GetCapturedStderr();
        if (!c.report)
        {
            EXPECT_EQ(report, "") << c.label;
        }
        else
        {
            EXPECT_NE(report.find(c.report), std::string::npos) << report;
            // The first and last match being at the same position means the word occurs no more
            // than once.
            EXPECT_EQ(report.find("warning"), report.rfind("warning")) << "one report per record: " << report;
        }
    }
}

TEST(Localization, LabelThatIsNotAStringIsReported)
{
    Debug::GlobalLogger logger;
    Hx::Localization localization;
    ASSERT_TRUE(localization.LoadLocalization(TestTable));
    std::string out = "unchanged";
    CaptureStderr();
    // GetString takes the label before the category, the reverse of the LocalizedString
    // constructor. On failure it leaves the output string as it was.
    EXPECT_FALSE(Hx::Localization::GetString("back button label", "menu", out));
    EXPECT_NE(GetCapturedStderr().find(
                  "Localization lookup failed: string labeled \"back button label\" in category "
                  "\"menu\" is not a string by XML/HexialDataMap standard."),
              std::string::npos);
    EXPECT_EQ(out, "unchanged");
}

TEST(Localization, LoadingUnloadingAndThePublishedHolder)
{
    Debug::GlobalLogger logger;
    std::string out = "unchanged";
    // With no holder published the lookup simply fails.
    EXPECT_FALSE(Hx::Localization::GetString("story button", "menu", out));
    {
        Hx::Localization localization;
        EXPECT_EQ(Hx::Localization::GetInstance(), &localization);
        CaptureStderr();
        EXPECT_FALSE(localization.LoadLocalization("data/languages/game_strings_xx.xml"));
        EXPECT_NE(GetCapturedStderr().find(
                      "Failed to load Localization file: [data/languages/game_strings_xx.xml]"),
                  std::string::npos);
        CaptureStderr();
        // After a failed load there is still no table, so this lookup fails without a warning of
        // its own.
        EXPECT_FALSE(Hx::Localization::GetString("story button", "menu", out));
        EXPECT_EQ(GetCapturedStderr(), "");

        // The shipped tables, from the data tree (the tests' working folder).
        ASSERT_TRUE(localization.LoadLocalization("data/languages/game_strings_de.xml"));
        EXPECT_TRUE(Hx::Localization::GetString("back button label", "menu", out));
        EXPECT_EQ(out, "Zur\xC3\xBC"
                       "ck");
        EXPECT_TRUE(Hx::Localization::GetString("windowed button", "menu", out));
        // The leading space belongs to the stored text and must survive loading.
        EXPECT_EQ(out, " Fenstermodus");
        // A second load replaces the first table with no unload in between.
        ASSERT_TRUE(localization.LoadLocalization("data/languages/game_strings_en.xml"));
        EXPECT_TRUE(Hx::Localization::GetString("use advanced controls button", "controls menu", out));
        EXPECT_EQ(out, " Use Advanced Controls");

        // Unloading withdraws the published pointer as well as the data, even though the object
        // itself is still alive.
        localization.UnloadLocalization();
        EXPECT_EQ(Hx::Localization::GetInstance(), nullptr);
        EXPECT_EQ(localization.GetDataMap(), nullptr);
    }
    EXPECT_EQ(Hx::Localization::GetInstance(), nullptr);
}

TEST(Localization, FailedLoadWarningText)
{
    Debug::GlobalLogger logger;
    Hx::Localization localization;
    CaptureStderr();
    localization.LoadLocalization("nowhere.xml");
    // The match starts at the word "warning", so whatever the logger prints before it is left
    // open.
    EXPECT_NE(
        GetCapturedStderr().find(
            "warning in function Hx::Localization::LoadLocalization : Failed to load Localization file: "
            "[nowhere.xml]"),
        std::string::npos);
}

} // namespace
