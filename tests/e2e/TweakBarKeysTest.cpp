#include "tests/e2e/EditorTree.h"
#include "tests/e2e/KeptPicture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// What of the top half of the right-hand column (the bars' place) looks like a bar: pixels in the
// bars' near-black grey, and pixels of their white text. The editor's camera may see a dark
// wall there, so only the text tells a bar from the level behind it: no view of the race shows
// pure white there.
struct BarPixels
{
    int background = 0;
    int text = 0;
};

BarPixels CountBarPixels(const std::string& picture)
{
    // The top half of the right-hand column.
    const auto inColumn = [](int x, int y, int width, int height) { return y < height / 2 && x >= width - 225; };
    return {KeptPicture::Count(picture,
                               [&](int x, int y, int width, int height, const unsigned char* p)
                               {
                                   const int brightest = std::max({p[0], p[1], p[2]});
                                   const int darkest = std::min({p[0], p[1], p[2]});
                                   return inColumn(x, y, width, height) && brightest < 60 &&
                                          brightest - darkest < 10;
                               }),
            KeptPicture::Count(picture, [&](int x, int y, int width, int height, const unsigned char* p)
                               { return inColumn(x, y, width, height) && std::min({p[0], p[1], p[2]}) >= 250; })};
}

// Alt and the key left of 1 (frame 200) switch the race into the editor's GUI: the game stops
// in developer pause and the "Level Editor" bar stands at the top of the right-hand column.
// Alt and Z (frame 260) then hide the whole GUI, bar and all.
TEST(TweakBarKeys, TheDeveloperKeyShowsTheBarsAndTheHideKeyHidesThem)
{
    const EditorTree tree("tweak-keys");
    const std::string editor =
        tree.Play("editor", "200 key_ALT key_TILDA\n202\n", 300, "tweak_bars_editor", 30);
    EXPECT_NE(editor.find("[gui] mode 2"), std::string::npos) << editor.substr(0, 3000);
    const std::string hidden = tree.Play("hidden", "200 key_ALT key_TILDA\n202\n260 key_ALT key_Z\n262\n",
                                         300, "tweak_bars_hidden", 30);
    EXPECT_NE(hidden.find("[gui] hidden"), std::string::npos);
    const std::string game = tree.Play("game", "", 300, "tweak_bars_game", 30);
    EXPECT_EQ(game.find("[gui] mode 2"), std::string::npos);

    // The bar's fifteen lines of labels hold well over a thousand pixels of solid text.
    const BarPixels shown = CountBarPixels("tweak_bars_editor");
    EXPECT_GT(shown.background, 225 * 100);
    EXPECT_GT(shown.text, 1000);
    EXPECT_LT(CountBarPixels("tweak_bars_hidden").text, shown.text / 10);
    EXPECT_LT(CountBarPixels("tweak_bars_game").text, shown.text / 10);
}

} // namespace
