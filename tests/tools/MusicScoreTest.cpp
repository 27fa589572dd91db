/*
 * Checks how a music score's text is read into stems, voices and notes, and which scores are
 * refused. Both tests put a common heading before most of their texts and call Parse with the name
 * "t". Times inside a voice are counted in steps, four to a beat, while the length of the piece is
 * given in samples.
 */
#include "tools/music/MusicScore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One bar of 4 beats at 120 a minute: 16 steps, 2 s.
const std::string Head = "tempo 120\nbeats 4\nbars 1\n";

// The number after an instrument is the length of one entry in steps. With "lead 2", A4 and its
// hold fill steps 0 to 3, the chord 4 and 5, the rest 6 and 7. "G3*2" is two notes of 2 steps, and
// "-*2" adds 4 steps to the second only, making it 6. The # in C#5 belongs to the note, while the
// one after a space starts a comment.
TEST(MusicScoreTest, ReadsNotesChordsHoldsRepeatsAndDrums)
{
    Vo::MusicScore score;
    std::string error;
    ASSERT_TRUE(score.Parse(Head + "# a note\n"
                                   "stem lead level 0.4 echo 0.75 0.3 0.2 reverb 0.25\n"
                                   "  lead 2 | A4 - C#5+E5! . # the rest of the bar\n"
                                   "         | G3*2 -*2\n"
                                   "stem drums\n"
                                   "  kick 4 X x\n",
                            "t", error))
        << error;
    // 2 s at 44100 samples a second; one beat at this tempo is 22050 samples.
    EXPECT_EQ(score.GetSamples(), 88200);
    ASSERT_EQ(score.GetStems().size(), 2u);
    const Vo::MusicStem& lead = score.GetStems()[0];
    EXPECT_FLOAT_EQ(lead.level, 0.4f);
    EXPECT_FLOAT_EQ(lead.echoBeats, 0.75f);
    EXPECT_FLOAT_EQ(lead.reverb, 0.25f);
    ASSERT_EQ(lead.voices.size(), 1u);
    const Vo::MusicVoice& line = lead.voices[0];
    // The line started with '|' carries on the same voice, so the two lines together fill all 16
    // steps.
    EXPECT_EQ(line.steps, 16);
    const struct
    {
        int step;
        int length;
        std::vector<float> pitches;
        float velocity;
    } expected[] = {{0, 4, {440.0f}, 0.8f},
                    {4, 2, {554.37f, 659.26f}, 1.0f},
                    {8, 2, {196.0f}, 0.8f},
                    {10, 6, {196.0f}, 0.8f}};
    // The sizes are asserted before the loops because a shorter list would be indexed past its
    // end.
    ASSERT_EQ(line.notes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(line.notes[i].step, expected[i].step);
        EXPECT_EQ(line.notes[i].length, expected[i].length);
        EXPECT_FLOAT_EQ(line.notes[i].velocity, expected[i].velocity);
        ASSERT_EQ(line.notes[i].pitches.size(), expected[i].pitches.size());
        // The expected pitches are rounded to two decimals, hence the tolerance. They are tuned
        // from A4 at 440: C#5, four semitones up, is 440 x 2^(4/12) = 554.37.
        for (size_t p = 0; p < expected[i].pitches.size(); ++p)
            EXPECT_NEAR(line.notes[i].pitches[p], expected[i].pitches[p], 0.01f);
    }
    const Vo::MusicVoice& kick = score.GetStems()[1].voices[0];
    // Two hits of 4 steps make 8, half the piece; that is accepted because 8 divides 16.
    EXPECT_EQ(kick.steps, 8);
    ASSERT_EQ(kick.notes.size(), 2u);
    EXPECT_FLOAT_EQ(kick.notes[0].velocity, 1.0f);
    EXPECT_EQ(kick.notes[1].step, 4);
    // Drum hits carry no pitch, only a step and a velocity, where 'X' is the loud one.
    EXPECT_TRUE(kick.notes[1].pitches.empty());
}

TEST(MusicScoreTest, RefusesWhatWouldNotPlayOrLoop)
{
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"tempo 97\n", "t:1: a beat at tempo 97 is not a whole number of samples"},
        {Head + "lead 16 C4\n", "t:4: an instrument line must follow a stem"},
        {Head + "stem a\n  lute 16 C4\n", "t:5: unknown instrument or setting 'lute'"},
        {Head + "stem a\n  lead 16 H4\n", "t:5: 'H4' is not a note (as C4, F#2, Bb3)"},
        {Head + "stem a\n  lead 8 . -\n", "t:5: '-' holds no note"},
        {Head + "stem a\n  kick 4 C4\n", "t:5: a drum plays 'x' or 'X', not 'C4'"},
        {Head + "stem a\n| C4\n", "t:5: '|' at the start of a line goes on with an instrument line"},
        {Head + "stem a level 1.5\n", "t:4: level must be above 0 and below 1"},
        // An echo that would still ring when the loop came round.
        {Head + "stem a echo 0.5 0.9 0.3\n", "t:4: level must be above 0 and below 1"},
        {Head + "stem a\n  lead 16 C4\nstem a\n", "t:6: the stem 'a' comes twice"},
        // A line that does not divide the piece would break off at the seam.
        {Head + "stem a\n  lead 4 C4 D4 E4\n",
         "t: the lead line of 'a' is 12 steps, which does not divide the piece's 16"},
        {Head + "stem a\n", "t: the stem 'a' has no instrument"},
        {"tempo 120\nstem a\n  lead 16 C4\n", "t: the score needs its tempo and bars"},
    };
    for (const auto& bad : cases)
    {
        Vo::MusicScore score;
        std::string error;
        EXPECT_FALSE(score.Parse(bad.text, "t", error)) << bad.text;
        // Only the beginning of the message is compared, so it may go on after the expected text,
        // but a shorter message still fails.
        EXPECT_EQ(error.substr(0, bad.error.size()), bad.error) << bad.text;
    }
}

} // namespace
