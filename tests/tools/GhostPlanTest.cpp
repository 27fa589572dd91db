#include "tools/ghosts/GhostPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The rivals by row and the hazards' reach; the build's level lines and comments are passed by.
TEST(GhostPlan, ReadsTheRivalsAndTheHazardsToKeepClearOf)
{
    Vo::GhostPlan plan;
    std::string error;
    ASSERT_TRUE(plan.Parse("# the plan\nlevel campaign_1 campaign.xml CampaignLevel\nrival 0 0 1\n"
                           "rival 1 -0.5 1.5\nclear Stomper 4.5\n",
                           error))
        << error;
    ASSERT_EQ(plan.GetRivals().size(), 2u);
    EXPECT_EQ(plan.GetRivals()[1].lane, -0.5f);
    EXPECT_EQ(plan.GetRivals()[1].start, 1.5f);
    EXPECT_EQ(plan.GetClearances().at("Stomper"), 4.5f);
}

// A line that does not read names its number; rows come in order from 0, lanes lie in
// [-1, 1] and starts in [0, 2], and a reach is not negative.
TEST(GhostPlan, ReportsTheLineThatDoesNotRead)
{
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"rival 1 0 1\n", "line 1: not \"rival 0 LANE START\""},
        {"rival 0 0 1\nrival 2 0 1\n", "line 2: not \"rival 1 LANE START\""},
        {"rival 0 1.5 1\n", "line 1"},
        {"rival 0 0 2.5\n", "line 1"},
        {"rival 0 0\n", "line 1"},
        {"rival 0 0 1 fast\n", "line 1"},
        {"# hazards\nclear Stomper\n", "line 2: not \"clear BLUEPRINT REACH\""},
        {"clear Stomper -1\n", "line 1"},
    };
    for (const auto& c : cases)
    {
        Vo::GhostPlan plan;
        std::string error;
        EXPECT_FALSE(plan.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.text << " gave " << error;
    }
}

} // namespace
