#include "tools/music/StemRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// A pad chord on the last beat of a one-bar loop rings on past the loop's end, and a hat that
// is noise on every sixteenth.
const char* const Score = "tempo 120\nbeats 4\nbars 1\n"
                          "stem pad level 0.5 reverb 0.5\n"
                          "  pad 4 . . . C4+E4+G4\n"
                          "stem hats level 0.3\n"
                          "  hat 1 x\n";

TEST(StemRendererTest, AStemLoopsSeamlesslyWithItsOwnTailAtItsPeakLevel)
{
    Vo::MusicScore score;
    std::string error;
    ASSERT_TRUE(score.Parse(Score, "t", error)) << error;
    const std::vector<float> pad = Vo::StemRenderer::Render(score, score.GetStems()[0]);
    ASSERT_EQ(pad.size(), 88200u);

    float peak = 0.0f;
    float steepest = 0.0f;
    for (size_t i = 0; i < pad.size(); ++i)
    {
        peak = std::max(peak, std::fabs(pad[i]));
        if (i > 0)
            steepest = std::max(steepest, std::fabs(pad[i] - pad[i - 1]));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    // The chord starts on the fourth beat; the loop's first 50 ms hold its release and its
    // room from the time round before.
    double power = 0.0;
    for (size_t i = 0; i < 2205; ++i)
        power += double(pad[i]) * pad[i];
    EXPECT_GT(std::sqrt(power / 2205.0), 0.01);
    EXPECT_LE(std::fabs(pad.front() - pad.back()), steepest);

    // The noise is the score's own: the same file on every build.
    const std::vector<float> hats = Vo::StemRenderer::Render(score, score.GetStems()[1]);
    EXPECT_EQ(hats, Vo::StemRenderer::Render(score, score.GetStems()[1]));
    float hatPeak = 0.0f;
    for (const float sample : hats)
        hatPeak = std::max(hatPeak, std::fabs(sample));
    EXPECT_NEAR(hatPeak, 0.3f, 1e-4f);
}

} // namespace
