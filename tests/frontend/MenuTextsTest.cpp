#include "tests/frontend/MenuWorld.h"
#include "tests/hexmoor/TempFile.h"

#include "frontend/menus/MenuTexts.h"
#include "hexmoor/text/Localization.h"
#include "tests/frontend/MenuItemTexts.h"

#include <fstream>
#include <vector>

namespace
{

using MenuTexts_ = MenuWorld;

// Without a localisation table the pages show the built-in texts.
TEST_F(MenuTexts_, WithoutATableThePagesShowTheDefaults)
{
    menus.CreatePauseMenu();
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Paused", "Resume", "Restart", "Achievements",
                                                         "Controls", "Options", "Main Menu", "Quit Game"}));
}

// With the German table (Locale=de) the pause page speaks German, its letters outside ASCII
// kept as UTF-8 for the fonts' Latin-1 glyphs.
TEST_F(MenuTexts_, TheGermanTableTranslatesThePausePage)
{
    Hx::Localization localization;
    ASSERT_TRUE(localization.LoadLocalization("data/languages/game_strings_de.xml"));
    menus.CreatePauseMenu();
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Pause", "Weiter", "Neustart", "Erfolge", "Steuerung", "Optionen",
                                        "Hauptmen\xC3\xBC", "Spiel beenden"}));
}

// A translation longer than its entry's maximum is cut to it (32 bytes for "Quit To Credits
// Screen?"), never past a whole UTF-8 letter; each entry is looked up once.
TEST_F(MenuTexts_, LongTranslationsAreCutToTheirMaximum)
{
    const TempFile file("menu_texts_long.xml",
                        "<?xml version=\"1.0\" ?>\n<GameStrings>\n  <Category name=\"menu\" >\n"
                        "    <String name=\"quit to credits screen menu label\" >"
                        "Zur\xC3\xBC"
                        "ck zu den Mitwirkenden des ganzen Spiels?</String>\n"
                        "    <String name=\"back button label\" >123456789012345678901234\xC3\xBC</String>\n"
                        "  </Category>\n</GameStrings>\n");
    Hx::Localization localization;
    ASSERT_TRUE(localization.LoadLocalization(file.path.c_str()));
    EXPECT_EQ(MenuTexts::QuitToCreditsScreenMenuLabel.GetStdString(), "Zur\xC3\xBC"
                                                                      "ck zu den Mitwirkenden des ");
    EXPECT_EQ(MenuTexts::QuitToCreditsScreenMenuLabel.GetStdString().size(), 32u);
    EXPECT_EQ(MenuTexts::BackButtonLabel.GetStdString(), "123456789012345678901234")
        << "half a letter is dropped";
    EXPECT_TRUE(MenuTexts::BackButtonLabel.IsResolved());
}

} // namespace
