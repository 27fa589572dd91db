/*
 * Runs the game for three frames per case on a newly built data tree, then judges the choice of
 * language table by the exit status and the text on standard error.
 */
#include "tests/game/GameRunFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;

using LocalizationStartup = GameRunFixture;

// Start-up loads the table of the configured locale; without one the game runs on with
// every text at its default, after one warning.
TEST_F(LocalizationStartup, LoadsTheLocaleTableOrWarnsOnce)
{
    const struct
    {
        // Null writes no tarvic.ini; the last case then expects the English table to be named.
        const char* ini;
        bool shipTables;
        // The table the warning must name, or null where no warning may appear.
        const char* missing;
    } cases[] = {
        {nullptr, true, nullptr},
        {"[Dev]\nLocale=de\n", true, nullptr},
        {"[Dev]\nLocale=fr\n", true, "game_strings_fr.xml"},
        {nullptr, false, "game_strings_en.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini ? c.ini : "no tarvic.ini");
        // SetUp runs once for all cases, so each clears what the last one left. Otherwise the
        // final case would still find the English table, and copy_file would fail on an existing
        // target.
        fs::remove_all(root / "data");
        fs::remove_all(root / "home");
        // The outer "data" is the tree given to the game, the inner one a folder in it, hence
        // "data/languages/" in the warning.
        fs::create_directories(root / "data/data/languages");
        fs::create_directories(root / "data/config");
        fs::create_directories(root / "home");
        if (c.ini)
            std::ofstream(root / "data/config/tarvic.ini") << c.ini;
        if (c.shipTables)
            for (const char* locale : {"en", "de"})
            {
                const std::string name = std::string("game_strings_") + locale + ".xml";
                fs::copy_file(fs::path(TARVIC_SOURCE_DIR) / "content/data/languages" / name,
                              root / "data/data/languages" / name);
            }
        const GameRun run = Start("--frames 3");
        const int status = run.status;
        const std::string& err = run.err;
        ASSERT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        if (c.missing)
        {
            const std::string text =
                "warning in function Hx::Localization::LoadLocalization : Failed to load "
                "Localization file: [data/languages/" +
                std::string(c.missing) + "]";
            EXPECT_NE(err.find(text), std::string::npos) << err;
            // First and last occurrence coincide only if the warning was printed once.
            EXPECT_EQ(err.find(text), err.rfind(text)) << err;
        }
        else
        {
            EXPECT_EQ(err.find("Localization"), std::string::npos) << err;
        }
    }
}

} // namespace
