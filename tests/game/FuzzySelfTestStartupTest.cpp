#include "tests/game/GameRunFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace
{

using FuzzySelfTestStartupTest = GameRunFixture;

// The triangle (2.5, 5, 7) and the grade (1, 5), worked by hand: at 3 the triangle gives 0.2 and
// the grade 0.5; at 6, 0.5 and 1; at 0 both 0; at 9 the triangle 0 and the grade 1.
TEST_F(FuzzySelfTestStartupTest, StartUpPrintsTheFuzzySetLinesFirst)
{
    const GameRun run = Start("--frames 2");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.out.rfind("a isect b at 0.00 is 0.00\na union b at 0.00 is 0.00\n", 0), 0u) << run.out;
    for (const char* line : {"a isect b at 3.00 is 0.20\na union b at 3.00 is 0.50\n",
                             "a isect b at 6.00 is 0.50\na union b at 6.00 is 1.00\n",
                             "a isect b at 9.00 is 0.00\na union b at 9.00 is 1.00\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

} // namespace
