#include "tests/audio/SoundFixture.h"

#include "platform/sound/NameHash.h"

namespace
{

// Two tracks of four-second stems at 120 beats per minute, four beats to the bar: beats fall
// every 0.5 s and bars every 2 s.
const char* const MusicBank = R"(<SoundBank>
  <Bus name="music" volume="0.5"/>
  <MusicTrack name="first" tempo="120" beatsPerBar="4" bus="music">
    <Stem name="base" file="low.wav"/>
  </MusicTrack>
  <MusicTrack name="second" tempo="120" beatsPerBar="4" bus="music">
    <Stem name="base" file="high.wav" gain="0.5"/>
    <Stem name="Boost" file="low.wav" gain="0"/>
  </MusicTrack>
  <MusicTrack name="waltz" tempo="90" beatsPerBar="3" offset="0.25" loop="false" bus="music">
    <Stem name="base" file="low.wav"/>
  </MusicTrack>
  <Event name="Play_First"><PlayMusic track="first"/></Event>
  <Event name="Play_Second"><PlayMusic track="second" fade="0.5"/></Event>
  <Event name="Play_Waltz"><PlayMusic track="waltz"/></Event>
  <Event name="Set_Volume_Second_Boost_On"><SetStemGain track="second" stem="Boost" gain="1" fade="0.5"/></Event>
  <Event name="Set_Volume_Second_Boost_Off"><SetStemGain track="second" stem="Boost" gain="0"/></Event>
</SoundBank>)";

struct Call
{
    Snd::CallbackType type;
    Snd::PlayingId playingId;
    double time;
};

class MusicTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        WriteTone("low.wav", 4.0, 220.0);
        WriteTone("high.wav", 4.0, 880.0);
        Start();
        Load("music.bnk", MusicBank);
        engine.RegisterGameObj(100, "Dummy");
    }

    Snd::PlayingId Post(const char* event)
    {
        return engine.PostEvent(event, 100, 0xF01, &MusicTest::Record, this);
    }

    static void Record(Snd::CallbackType type, const Snd::CallbackInfo& info)
    {
        auto* self = static_cast<MusicTest*>(info.cookie);
        self->calls.push_back(Call{type, info.playingId, self->engine.GetTime()});
    }

    std::vector<double> TimesOf(Snd::CallbackType type, Snd::PlayingId id) const
    {
        std::vector<double> times;
        for (const Call& call : calls)
            if (call.type == type && call.playingId == id)
                times.push_back(call.time);
        return times;
    }

    std::vector<Call> calls;
};

constexpr double Frame = 1.0 / 60.0;

TEST_F(MusicTest, ATrackAt120BeatsPerMinuteCallsBackEveryHalfSecondAndEveryBar)
{
    const Snd::PlayingId id = Post("Play_First");
    Render(10 * 60 + 5);
    // Ten seconds, across two loops of the four-second stems: 21 beats from 0 s to 10 s.
    const std::vector<double> beats = TimesOf(Snd::Callback_MusicBeat, id);
    ASSERT_EQ(beats.size(), 21u);
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR(beats[i], 0.5 * static_cast<double>(i), Frame + 1e-6) << i;
    const std::vector<double> bars = TimesOf(Snd::Callback_MusicBar, id);
    ASSERT_EQ(bars.size(), 6u);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_NEAR(bars[i], 2.0 * static_cast<double>(i), Frame + 1e-6) << i;
    EXPECT_EQ(TimesOf(Snd::Callback_MusicEntry, id).size(), 1u);
    EXPECT_EQ(engine.GetMusicTrack(), Snd::HashName("first"));
}

TEST_F(MusicTest, AnOffsetTrackCountsFromItsFirstBeatAndEndsWithItsStems)
{
    const Snd::PlayingId id = Post("Play_Waltz");
    Render(5 * 60);
    // 90 beats per minute from 0.25 s: beats at 0.25, 0.917, ... up to the end at 4 s.
    const std::vector<double> beats = TimesOf(Snd::Callback_MusicBeat, id);
    ASSERT_EQ(beats.size(), 6u);
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR(beats[i], 0.25 + static_cast<double>(i) * 2.0 / 3.0, Frame + 1e-6) << i;
    EXPECT_EQ(TimesOf(Snd::Callback_MusicBar, id).size(), 2u);
    EXPECT_EQ(TimesOf(Snd::Callback_MusicExit, id).size(), 1u);
    const std::vector<double> end = TimesOf(Snd::Callback_EndOfEvent, id);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NEAR(end[0], 4.0, 0.2);
    EXPECT_FALSE(engine.IsPlaying(id));
    EXPECT_EQ(engine.GetVoiceCount(), 0u);
}

TEST_F(MusicTest, ANewTrackCrossFadesAtThePlayingTracksNextBar)
{
    const Snd::PlayingId first = Post("Play_First");
    Render(42); // 0.7 s
    const Snd::PlayingId second = Post("Play_Second");
    // The same track again changes nothing.
    Post("Play_Second");
    Render(60);
    EXPECT_EQ(engine.GetMusicTrack(), Snd::HashName("first"));
    Render(60);

    const std::vector<double> entry = TimesOf(Snd::Callback_MusicEntry, second);
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_NEAR(entry[0], 2.0, Frame + 1e-6);
    const std::vector<double> exit = TimesOf(Snd::Callback_MusicExit, first);
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_NEAR(exit[0], 2.0, Frame + 1e-6);
    // The old track fades out over the new one's half second, then ends.
    const std::vector<double> end = TimesOf(Snd::Callback_EndOfEvent, first);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NEAR(end[0], 2.5, 2 * Frame);
    EXPECT_TRUE(TimesOf(Snd::Callback_MusicBeat, first).back() < 2.0 + Frame);
    // The new track's clock starts at its own beginning.
    EXPECT_NEAR(TimesOf(Snd::Callback_MusicBeat, second).front(), 2.0, Frame + 1e-6);
    EXPECT_EQ(engine.GetMusicTrack(), Snd::HashName("second"));
}

TEST_F(MusicTest, StemGainsFadeAndApplyToATrackThatStartsLater)
{
    // The base stem plays at half the boost stem's level; their tones differ, so their
    // powers add: with the boost on the level is sqrt(1 + 0.25) / sqrt(0.25) = sqrt(5) times
    // the base's alone.
    engine.PostEvent("Set_Volume_Second_Boost_On", 100);
    Post("Play_Second");
    Render(2);
    const double both = Render(30).Both();
    engine.PostEvent("Set_Volume_Second_Boost_Off", 100);
    Render(2);
    const double base = Render(30).Both();
    ASSERT_GT(base, 0.01);
    EXPECT_NEAR(both / base, std::sqrt(5.0), 0.08);

    // Half way through the half-second fade the boost stem is at 0.5: sqrt(0.25 + 0.25) / 0.5.
    engine.PostEvent("Set_Volume_Second_Boost_On", 100);
    Render(14);
    EXPECT_NEAR(Render(2).Both() / base, std::sqrt(2.0), 0.08);
    Render(30);
    EXPECT_NEAR(Render(10).Both() / base, std::sqrt(5.0), 0.08);
}

TEST_F(MusicTest, StoppingTheMusicEventsObjectEndsIt)
{
    const Snd::PlayingId id = Post("Play_First");
    Render(10);
    ASSERT_GT(Render(5).Both(), 0.01);
    engine.StopAll(100);
    Render(2);
    EXPECT_LT(Render(5).Both(), 1e-4);
    EXPECT_FALSE(engine.IsPlaying(id));
    EXPECT_EQ(engine.GetMusicTrack(), 0u);
}

} // namespace
