#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

// The box of the pixels of a kept picture that pass a test, in pixels from the top left.
struct Box
{
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    bool Empty() const { return right < left; }
};

template <typename Test> Box BoxOf(const std::string& picture, Test passes)
{
    Box box;
    KeptPicture::Count(picture,
                       [&](int x, int y, int width, int height, const unsigned char* p)
                       {
                           if (!passes(x, y, width, height, p))
                               return false;
                           box.left = std::min(box.left, x);
                           box.right = std::max(box.right, x);
                           box.top = std::min(box.top, y);
                           box.bottom = std::max(box.bottom, y);
                           return true;
                       });
    return box;
}

// The tutorial from its class with its recorded drive, a second after "GO!" at 1280x720: the
// gas prompt's pale yellow letters in the top middle stand on the HUD's plate, whose grey rim,
// twice as bright as the dark blue dusk sky there, runs above and below them along nearly the
// whole of their width. Kept as tutorial_prompt_plate.png.
TEST(TextBackings, TheTutorialPromptStandsOnThePlate)
{
    const OneLevelTree tree("prompt-plate", "TutorialLevel", "tutorial",
                            OneLevelTree::SetWithOnly(
                                ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/tutorial.xml"), "tutorial_1"));
    tree.Play({.run = "prompt",
               .keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/tutorial_1.txt"),
               .frames = 350,
               .dumpEvery = 0,
               .picture = "tutorial_prompt_plate",
               .screen = "1280x720",
               .drawEvery = 0});
    const Box letters = BoxOf("tutorial_prompt_plate",
                              [](int x, int y, int width, int height, const unsigned char* p)
                              {
                                  return y < height / 5 && x > width / 5 && x < 4 * width / 5 && p[0] > 90 &&
                                         p[0] >= p[2] + 10 && p[1] >= p[2];
                              });
    ASSERT_FALSE(letters.Empty());
    const int reach = letters.bottom - letters.top + 1;
    for (const bool above : {true, false})
    {
        SCOPED_TRACE(above ? "above the letters" : "below the letters");
        std::set<int> columns;
        KeptPicture::Count("tutorial_prompt_plate",
                           [&](int x, int y, int, int, const unsigned char* p)
                           {
                               const bool inBand = above ? y < letters.top && y >= letters.top - reach
                                                         : y > letters.bottom && y <= letters.bottom + reach;
                               const bool rim =
                                   std::min({p[0], p[1], p[2]}) >= 85 &&
                                   std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 25;
                               if (inBand && rim && x >= letters.left && x <= letters.right)
                                   columns.insert(x);
                               return false;
                           });
        EXPECT_GE(columns.size(), 0.8 * (letters.right - letters.left + 1));
    }
}

// The story from its pages (NarrativeLevel) at 1280x720, the first page held with its words
// faded in: the white letters stand on the plate, and no window of the skyline behind them
// shines through at its full amber, while the windows around the plate still do. Kept as
// story_page_plate.png. The splash's third card is kept as splash_controller_card.png, its
// second line pointing to the "Controls" page that the main menu has.
TEST(TextBackings, TheStoryWordsHideTheLitWindowsBehindThem)
{
    const OneLevelTree story(
        "story-plate", "NarrativeLevel", "campaign",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                  "campaign_1"));
    story.Play({.run = "page",
                .keys = "",
                .frames = 150,
                .dumpEvery = 0,
                .picture = "story_page_plate",
                .screen = "1280x720",
                .drawEvery = 0});
    const Box letters = BoxOf("story_page_plate",
                              [](int, int, int, int, const unsigned char* p) {
                                  return std::min({p[0], p[1], p[2]}) >= 235;
                              });
    ASSERT_FALSE(letters.Empty());
    int inside = 0;
    const int outside = KeptPicture::Count("story_page_plate",
                                           [&](int x, int y, int, int, const unsigned char* p)
                                           {
                                               if (p[0] < 200 || p[1] < 140 || p[2] > 130)
                                                   return false;
                                               const bool behind = x >= letters.left && x <= letters.right &&
                                                                   y >= letters.top && y <= letters.bottom;
                                               inside += behind ? 1 : 0;
                                               return !behind;
                                           });
    EXPECT_EQ(inside, 0);
    EXPECT_GT(outside, 200);

    const OneLevelTree splash(
        "controller-card", "SplashLevel", "campaign",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                  "campaign_1"));
    const OneLevelTree::Output card = splash.Play({.run = "card",
                                                   .keys = "",
                                                   .frames = 600,
                                                   .dumpEvery = 0,
                                                   .picture = "splash_controller_card",
                                                   .screen = "1280x720",
                                                   .drawEvery = 0});
    EXPECT_EQ(card.out.find("[level] entering MainMenuLevel"), std::string::npos) << "the splash is still on";
}

} // namespace
