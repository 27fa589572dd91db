#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SeededSave.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The achievements page from the splash in each shipped language: the main menu's
// "Achievements" opens it on "Million Point Mark" (earned in the save), Down goes to "100 Grand"
// and four more to "Tarvic Hour", the three whose progress uses the page's own words. Each
// shows them in the game's language, "Complete!" or "Incomplete" first, with the statistics
// of a fresh save, and no lookup of the words fails. Kept as achievement_texts_LOCALE.png.
TEST(AchievementTexts, ThePageSpeaksTheGamesLanguage)
{
    const struct
    {
        const char* locale;
        std::vector<std::string> details;
    } languages[] = {
        {"en",
         {"[menu] achievement details \"Million Point Mark\": Complete!|Lifetime Points: 0   (0%)",
          "[menu] achievement details \"100 Grand\": Incomplete|Best Score: 0",
          "[menu] achievement details \"Tarvic Hour\": Incomplete|Total Time Played: 0.00 hours"}},
        {"de",
         {"[menu] achievement details \"Million Point Mark\": Geschafft!|Punkte insgesamt: 0   (0%)",
          "[menu] achievement details \"100 Grand\": Noch offen|Bestes Ergebnis: 0",
          "[menu] achievement details \"Tarvic Hour\": Noch offen|Gesamte Spielzeit: 0.00 Stunden"}},
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.locale);
        const OneLevelTree tree(
            std::string("achievement-texts-") + language.locale, "SplashLevel", "campaign",
            OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                      "campaign_1"));
        const std::filesystem::path ini = tree.root / "data" / "config" / "tarvic.ini";
        std::string settings = ReadFile(ini);
        const size_t at = settings.find("Locale=en");
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, 9, std::string("Locale=") + language.locale);
        std::ofstream(ini) << settings;
        SeedSave(tree.root / "page" / "home", {{0, "Million Point Mark"}});

        std::string keys = MenuKeys::Taps(5, 330);
        int frame = 400;
        for (const char* key : {"key_DOWN", "key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN",
                                "key_DOWN", "key_DOWN"})
        {
            keys += MenuKeys::Press(frame, key);
            frame += 20;
        }
        const std::string picture = std::string("achievement_texts_") + language.locale;
        const OneLevelTree::Output run = tree.Play({.run = "page",
                                                    .keys = keys,
                                                    .frames = frame + 20,
                                                    .dumpEvery = 0,
                                                    .picture = picture,
                                                    .screen = "1280x720",
                                                    .drawEvery = 0});
        EXPECT_TRUE(GameRun::InOrder(run.out, language.details));
        EXPECT_EQ(GameRun::Count(run.out + run.err, "Localization lookup failed"), 0u)
            << run.err.substr(0, 4000);
    }
}

} // namespace
