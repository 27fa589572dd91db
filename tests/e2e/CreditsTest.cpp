#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// From the game's real start: the logos tapped away, two Ups from "Story" round to "Credits"
// and Enter; the gas held from before the credits' countdown ends, straight down the boulevard.
std::string CreditsKeys()
{
    return MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_UP") + MenuKeys::Press(420, "key_UP") +
           MenuKeys::Press(450, "key_RETURN") + "650 key_W\n";
}

// Some text of the entry on show is in the picture's upper left, over the sky.
TEST(Credits, TheMainMenusCreditsDriveTheBoulevardWithTheCreditsAndComeBack)
{
    const OneLevelTree tree("credits", "SplashLevel", "campaign",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"));
    const OneLevelTree::Output run = tree.Play({"whole", CreditsKeys(), 3900, 600, ""});
    const std::vector<std::string> steps = {
        "[level] entering SplashLevel",   "[level] entering MainMenuLevel",
        "[level] entering CreditsLevel2", "CreditsLevel2> PostBaseLevelEnter()",
        "[level] race start on frame",    "Finish!!",
        "[level] entering MainMenuLevel"};
    size_t at = 0;
    for (const std::string& step : steps)
    {
        at = run.out.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << run.out.substr(0, 6000);
    }
    EXPECT_EQ(run.out.find("[car] death"), std::string::npos);
    EXPECT_EQ(run.out.find("[level] race time"), run.out.rfind("[level] race time"));
    EXPECT_EQ(run.err.find("Failed to open credits file"), std::string::npos) << run.err;

    // Half-way down the road, an entry on show: its white letters over the sky at the upper left,
    // where the night scene has no grey-white pixel of its own.
    tree.Play({"picture", CreditsKeys(), 1900, 600, "credits_drive"});
    const int letters = KeptPicture::Count(
        "credits_drive",
        [](int x, int y, int width, int height, const unsigned char* p)
        {
            const int low = std::min({p[0], p[1], p[2]});
            const int high = std::max({p[0], p[1], p[2]});
            return x < width * 6 / 10 && y < height * 4 / 10 && low >= 200 && high - low <= 16;
        });
    EXPECT_GT(letters, 100) << "no credits entry on show";
}

} // namespace
