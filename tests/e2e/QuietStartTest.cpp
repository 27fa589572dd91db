#include "tests/e2e/LastFrame.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// A shipped file that loads cleanly is not mentioned: a plain start from the splash into the
// menus, and a race of the first level through its recorded drive, log no failed open, no "end
// of file" and no warning, on the standard output or the error output.
TEST(QuietStart, APlainStartAndTheFirstRaceSayNothingOfShippedFiles)
{
    const std::string set =
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1");
    const OneLevelTree plain("quiet-start", "SplashLevel", "one", set);
    const OneLevelTree race("quiet-race", "CampaignLevel", "one", set);
    const std::string keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt");
    const OneLevelTree::Output started = plain.Play({"start", "", 900, 0, ""});
    const OneLevelTree::Output raced = race.Play({"race", keys, LastFrame(keys), 0, ""});
    EXPECT_NE(raced.out.find("[level] race time"), std::string::npos) << "the drive finishes";
    for (const OneLevelTree::Output* run : {&started, &raced})
    {
        const std::string log = run->out + run->err;
        for (const char* word : {"failed to open", "end of file", "warning", "not found"})
            EXPECT_EQ(log.find(word), std::string::npos) << word << "\n" << log.substr(0, 4000);
    }
}

} // namespace
