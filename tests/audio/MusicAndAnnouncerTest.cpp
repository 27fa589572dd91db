#include "tests/audio/AudioWorld.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/QueueAnnouncerMessage.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char* const InitBank = R"(<SoundBank>
  <Bus name="master"/>
  <Bus name="sfx" parent="master"/>
  <Bus name="music" parent="master"/>
  <Bus name="announcer" parent="master"/>
  <Bus name="menu" parent="master"/>
  <GameParameter name="master_volume" default="1"/>
  <GameParameter name="sfx_volume" default="1"/>
  <GameParameter name="music_volume" default="1"/>
  <GameParameter name="announcer_volume" default="1"/>
  <GameParameter name="menu_volume" default="1"/>
  <GameParameter name="tunnel_reverb" default="0"/>
  <GameParameter name="emitter_distance" default="0"/>
</SoundBank>)";

// Three short announcer lines, two that run past their slot and one that loops, the front
// end's two sounds and two music tracks of one stem at 120 beats a minute.
const char* const TestBank = R"(<SoundBank>
  <Sound name="line_a" file="a.wav" bus="announcer"/>
  <Sound name="line_b" file="b.wav" bus="announcer"/>
  <Sound name="line_c" file="c.wav" bus="announcer"/>
  <Sound name="long_a" file="long_a.wav" bus="announcer"/>
  <Sound name="long_b" file="long_b.wav" bus="announcer"/>
  <Sound name="looped" file="a.wav" bus="announcer" loop="true"/>
  <Sound name="tick" file="a.wav" bus="music"/>
  <Event name="Play_LineA"><Play sound="line_a"/></Event>
  <Event name="Play_LineB"><Play sound="line_b"/></Event>
  <Event name="Play_LineC"><Play sound="line_c"/></Event>
  <Event name="Play_LongA"><Play sound="long_a"/></Event>
  <Event name="Play_LongB"><Play sound="long_b"/></Event>
  <Event name="Play_Looped"><Play sound="looped"/></Event>
  <Event name="Play_Startup"><Play sound="tick"/></Event>
  <Event name="Play_Music_Volume_Feedback"><Play sound="tick"/></Event>
  <MusicTrack name="first" tempo="120" beatsPerBar="4" bus="music"><Stem name="base" file="low.wav"/></MusicTrack>
  <MusicTrack name="second" tempo="120" beatsPerBar="4" bus="music"><Stem name="base" file="high.wav"/></MusicTrack>
  <Event name="Play_MianMenuPlaylist"><PlayMusic track="first" fade="0.5"/></Event>
  <Event name="Play_Level1Playlist"><PlayMusic track="second" fade="0.5"/></Event>
</SoundBank>)";

// The screen texts the renderer would be given.
class ScreenTextRecorder : public Hx::IDebugDraw
{
public:
    struct Text
    {
        std::string text;
        Hx::Vec4 colour;
        float line;
    };

    ScreenTextRecorder() { SetCurrent(this); }
    ~ScreenTextRecorder() override { SetCurrent(nullptr); }

    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3&, const Hx::Vec3&) override {}
    void VSetShapeColor(const Hx::Vec3&) override {}
    void VDrawPoint(const Hx::Vec3&) override {}
    void VAddScreenText(const char* text, const Hx::Vec4& colour, float line) override
    {
        texts.push_back({text, colour, line});
    }

    std::vector<Text> texts;
};

class MusicAndAnnouncerTest : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        WriteTone("a.wav", 0.4, 300.0);
        WriteTone("b.wav", 0.4, 500.0);
        WriteTone("c.wav", 0.4, 700.0);
        WriteTone("long_a.wav", 2.0, 300.0);
        WriteTone("long_b.wav", 2.0, 500.0);
        WriteTone("low.wav", 4.0, 220.0);
        WriteTone("high.wav", 4.0, 880.0);
        folder.Write("Init.bnk", InitBank);
        folder.Write("Test.bnk", TestBank);
    }

    static void ChangeMusic(int number)
    {
        Vo::ChangeMusicMessage message(number);
        Hx::Message_System::GetInstance()->Send(&message);
    }

    float Global(const char* parameter)
    {
        float value = -1.0f;
        EXPECT_TRUE(Engine().GetRTPCValue(Snd::HashName(parameter), Hx::GhostEngine_::DefaultObject, value))
            << parameter;
        return value;
    }
};

// Three lines queued in one frame each hold the announcer 1.25 s: their sounds start 75
// frames apart, in queue order, each once.
TEST_F(MusicAndAnnouncerTest, QueuedLinesStartOneAndAQuarterSecondsApart)
{
    StartSystem(folder.path, "Test.bnk");
    Frames(30);
    const Hx::Vec4 colour(1, 0.5f, 0, 1);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 2.0f, colour, "%s\n%d Points", "Wheelie", 120);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineB"), 3.0f, colour, nullptr);
    Vo::QueueAnnouncerMessage message;
    message.eventId = static_cast<int>(Snd::HashName("Play_LineC"));
    message.value = 4.0f;
    message.text = "100% %s";
    Hx::Message_System::GetInstance()->Send(&message);
    EXPECT_EQ(Audio().CountQueuedLines(), 3u);

    std::vector<Level> frames;
    std::vector<float> samples;
    Frames(4 * 60, &samples, &frames);
    std::vector<size_t> onsets;
    // Silence went before the first frame.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].Both() > 0.05 && (i == 0 || frames[i - 1].Both() < 0.01))
            onsets.push_back(i);
    ASSERT_EQ(onsets.size(), 3u) << testing::PrintToString(onsets);
    EXPECT_EQ(onsets[1] - onsets[0], 75u);
    EXPECT_EQ(onsets[2] - onsets[1], 75u);
    // In queue order: the rising tones, by their zero crossings over the first 0.2 s.
    std::vector<int> crossings;
    for (size_t onset : onsets)
    {
        int count = 0;
        const size_t from = (onset + 2) * FrameSamples;
        for (size_t s = from; s < from + SampleRate / 5; ++s)
            count += (samples[2 * s] < 0.0f) != (samples[2 * s + 2] < 0.0f);
        crossings.push_back(count);
    }
    EXPECT_NEAR(crossings[0], 2 * 300 / 5, 3);
    EXPECT_NEAR(crossings[1], 2 * 500 / 5, 3);
    EXPECT_NEAR(crossings[2], 2 * 700 / 5, 3);

    // The last line is the message's, its text verbatim; the first was formatted.
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().text, "100% %s");
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().line, 4.0f);
    EXPECT_EQ(Audio().CountQueuedLines(), 0u);
}

// Lines longer than their 1.25 s slot hold the announcer until they end: two 2 s lines queued
// together are heard one after the other, never both at once, the second from the frame after
// the first ends. A looped line, which never ends, holds it 5 s at most.
TEST_F(MusicAndAnnouncerTest, LongLinesWaitForEachOtherToEnd)
{
    StartSystem(folder.path, "Test.bnk");
    // The start-up sound is over.
    Frames(30);
    Audio().QueueAnnouncer(Snd::HashName("Play_LongA"), 2.0f, Hx::Vec4(1, 1, 1, 1), "First");
    Audio().QueueAnnouncer(Snd::HashName("Play_LongB"), 2.0f, Hx::Vec4(1, 1, 1, 1), "Second");
    // Each frame's tone by its zero crossings: 300 Hz crosses 10 times a frame, 500 Hz about 17.
    std::vector<char> heard;
    size_t mostVoices = 0;
    for (int frame = 0; frame < 5 * 60; ++frame)
    {
        std::vector<float> samples;
        std::vector<Level> level;
        Frames(1, &samples, &level);
        mostVoices = std::max(mostVoices, Engine().GetVoiceCount());
        int crossings = 0;
        for (size_t s = 0; s + 1 < FrameSamples; ++s)
            crossings += (samples[2 * s] < 0.0f) != (samples[2 * s + 2] < 0.0f);
        heard.push_back(level[0].Both() < 0.05 ? '-' : crossings < 13 ? 'a' : 'b');
    }
    EXPECT_EQ(mostVoices, 1u);
    const std::string run(heard.begin(), heard.end());
    const size_t firstA = run.find('a'), lastA = run.rfind('a'), firstB = run.find('b'),
                 lastB = run.rfind('b');
    ASSERT_NE(firstA, std::string::npos) << run;
    ASSERT_NE(firstB, std::string::npos) << run;
    EXPECT_NEAR(static_cast<double>(lastA - firstA), 120.0, 2.0) << run;
    EXPECT_GT(firstB, lastA) << run;
    EXPECT_LE(firstB - lastA, 2u) << run;
    EXPECT_NEAR(static_cast<double>(lastB - firstB), 120.0, 2.0) << run;

    Audio().QueueAnnouncer(Snd::HashName("Play_Looped"), 2.0f, Hx::Vec4(), nullptr);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 2.0f, Hx::Vec4(), nullptr);
    Frames(295);
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().eventId, Snd::HashName("Play_Looped"));
    Frames(10);
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().eventId, Snd::HashName("Play_LineA"));
}

TEST_F(MusicAndAnnouncerTest, AnAnnouncerTextIsFormattedAndCutAt1023Characters)
{
    StartSystem(folder.path, "Test.bnk");
    const std::string longWord(2000, 'a');
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 0.0f, Hx::Vec4(), "%s\n%d Points", "Wheelie", 120);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 0.0f, Hx::Vec4(), "%s", longWord.c_str());
    Frames(1);
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().text, "Wheelie\n120 Points");
    EXPECT_TRUE(Audio().GetCurrentAnnouncerEntry().started);
    Frames(76);
    EXPECT_EQ(Audio().GetCurrentAnnouncerEntry().text, std::string(1023, 'a'));
}

// A line's text shows once, as it starts, on its line in its colour; a line without text shows
// nothing, and while the credits roll no line shows its text, though it is still spoken.
TEST_F(MusicAndAnnouncerTest, EachLineShowsItsTextOnceAsItStartsUnlessTheCreditsRoll)
{
    ScreenTextRecorder screen;
    StartSystem(folder.path, "Test.bnk");
    const Hx::Vec4 orange(1, 0.5f, 0, 1);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 2.0f, orange, "%s\n%d Points", "Wheelie", 120);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineB"), 3.0f, orange, nullptr);
    Vo::QueueAnnouncerMessage message;
    message.eventId = static_cast<int>(Snd::HashName("Play_LineC"));
    message.colour = Hx::Vec4(0, 1, 0, 1);
    message.value = 4.0f;
    message.text = "100% %s";
    Hx::Message_System::GetInstance()->Send(&message);

    Frames(1);
    ASSERT_EQ(screen.texts.size(), 1u);
    EXPECT_EQ(screen.texts[0].text, "Wheelie\n120 Points");
    EXPECT_EQ(screen.texts[0].line, 2.0f);
    EXPECT_TRUE(screen.texts[0].colour == orange);
    // Lines start 75 frames apart: the second, without text, at frame 76, the third at 151.
    Frames(149);
    EXPECT_EQ(screen.texts.size(), 1u);
    Frames(1);
    ASSERT_EQ(screen.texts.size(), 2u);
    // Verbatim: a message's text is not a format.
    EXPECT_EQ(screen.texts[1].text, "100% %s");
    EXPECT_EQ(screen.texts[1].line, 4.0f);
    EXPECT_TRUE(screen.texts[1].colour == Hx::Vec4(0, 1, 0, 1));
    Frames(80);

    Hx::NamedVariable* credits = Hx::NamedVariables::GetInstance()->GetOrCreate("Currently In Credits", "");
    credits->SetText("1");
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 1.0f, orange, "Thanks");
    const Level spoken = Frames(30);
    credits->SetText("0");
    EXPECT_TRUE(Audio().GetCurrentAnnouncerEntry().started);
    EXPECT_GT(spoken.Both(), 0.05);
    EXPECT_EQ(screen.texts.size(), 2u);
}

// Each number posts its event once when it changes: 1 and 2 the same playlist, 3 the first
// level's, numbers without an event nothing, though the current music follows them all.
TEST_F(MusicAndAnnouncerTest, MusicNumbersPostTheirEventsWhenTheNumberChanges)
{
    StartSystem(folder.path, "Test.bnk");
    const Hx::Manager& manager = *system.GetManager();
    const struct
    {
        int number;
        size_t posted;
    } cases[] = {{1, 1}, {1, 0}, {2, 1}, {3, 1}, {3, 0}, {28, 0}, {0, 0}, {-5, 0}, {1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        const size_t before = manager.GetCallbackPlayingIds().size();
        ChangeMusic(c.number);
        EXPECT_EQ(manager.GetCallbackPlayingIds().size() - before, c.posted);
        EXPECT_EQ(Audio().GetCurrentMusic(), c.number);
        Frames(1);
    }
    EXPECT_STREQ(Vo::AudioLogic::MusicEventName(1), "Play_MianMenuPlaylist");
    EXPECT_STREQ(Vo::AudioLogic::MusicEventName(2), "Play_MianMenuPlaylist");
    EXPECT_STREQ(Vo::AudioLogic::MusicEventName(3), "Play_Level1Playlist");
    EXPECT_STREQ(Vo::AudioLogic::MusicEventName(27), "Play_Music_27");
    EXPECT_EQ(Vo::AudioLogic::MusicEventName(0), nullptr);
    EXPECT_EQ(Vo::AudioLogic::MusicEventName(28), nullptr);
}

// The music's beats reach the beat clock on the main thread: it is 0 in the frame of each
// beat, every half second at 120 beats a minute.
TEST_F(MusicAndAnnouncerTest, TheBeatClockRestartsWithEachBeatOfTheMusic)
{
    StartSystem(folder.path, "Test.bnk");
    ChangeMusic(1);
    std::vector<int> beatFrames;
    for (int frame = 0; frame < 185; ++frame)
    {
        Frames(1);
        if (Audio().VGetTimeSinceBeat() == 0.0f)
            beatFrames.push_back(frame);
        else
            EXPECT_GT(Audio().VGetTimeSinceBeat(), 0.0f);
    }
    ASSERT_EQ(beatFrames.size(), 7u);
    for (size_t i = 1; i < beatFrames.size(); ++i)
        EXPECT_NEAR(beatFrames[i] - beatFrames[i - 1], 30, 1) << i;
    EXPECT_NEAR(beatFrames.back() - beatFrames.front(), 180, 1);
    EXPECT_NEAR(Audio().VGetTimeSinceBeat(), (184 - beatFrames.back()) / 60.0f, 1e-4f);
}

TEST_F(MusicAndAnnouncerTest, VolumesAreStoredAndSentAtLeastAThousandth)
{
    StartSystem(folder.path, "Test.bnk");
    // Until the save data keeps them, its defaults.
    EXPECT_EQ(Audio().GetMusicVolume(), 0.85f);
    EXPECT_EQ(Audio().GetMasterVolume(), 1.0f);
    EXPECT_EQ(Audio().GetSfxVolume(), 1.0f);
    EXPECT_EQ(Audio().GetAnnouncerVolume(), 1.0f);
    EXPECT_EQ(Global("music_volume"), 0.85f);
    EXPECT_EQ(Global("menu_volume"), 1.0f);

    const struct
    {
        float given;
        float stored;
    } cases[] = {{0.5f, 0.5f},
                 {0.0f, 0.001f},
                 {-1.0f, 0.001f},
                 {0.0005f, 0.001f},
                 {0.001f, 0.001f},
                 {2.0f, 2.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.001f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        Audio().SetMasterVolume(c.given);
        Audio().SetSfxVolume(c.given);
        Audio().SetMusicVolume(c.given);
        Audio().SetAnnouncerVolume(c.given);
        EXPECT_EQ(Audio().GetMasterVolume(), c.stored);
        EXPECT_EQ(Audio().GetSfxVolume(), c.stored);
        EXPECT_EQ(Audio().GetMusicVolume(), c.stored);
        EXPECT_EQ(Audio().GetAnnouncerVolume(), c.stored);
        for (const char* parameter : {"master_volume", "sfx_volume", "music_volume", "announcer_volume"})
            EXPECT_EQ(Global(parameter), c.stored) << parameter;
    }

    // Once started, the music volume is heard: its feedback sound plays first.
    const size_t before = Engine().GetVoiceCount();
    Audio().SetMusicVolume(0.5f);
    Frames(1);
    EXPECT_EQ(Engine().GetVoiceCount(), before + 1);
    // A logic not yet started sets the volume without a sound.
    Vo::AudioLogic fresh;
    fresh.SetSystem(&system);
    fresh.SetMusicVolume(0.3f);
    Frames(1);
    EXPECT_EQ(Engine().GetVoiceCount(), before + 1);
    EXPECT_EQ(Global("music_volume"), 0.3f);
}

// A sound engine that did not start is told once, not in every frame.
TEST_F(MusicAndAnnouncerTest, AnEngineThatDidNotStartIsReportedOnce)
{
    // Earlier tests in this process may have reported the same place already.
    Hx::ForgetReportedErrorPlaces();
    Snd::InitSettings broken = LoopbackSettings();
    broken.sampleRate = 1;
    CaptureStderr();
    StartSystem(folder.path, "Test.bnk", &broken);
    for (int i = 0; i < 30; ++i)
        system.VUpdate(1.0f / 60.0f);
    ChangeMusic(1);
    Audio().QueueAnnouncer(Snd::HashName("Play_LineA"), 0.0f, Hx::Vec4(), nullptr);
    for (int i = 0; i < 100; ++i)
        system.VUpdate(1.0f / 60.0f);
    const std::string err = GetCapturedStderr();
    // Without a box the report goes to the log: one "Error!" line.
    size_t told = 0;
    for (size_t at = err.find("Error!"); at != std::string::npos; at = err.find("Error!", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << err;
    EXPECT_NE(err.find("GhostEngine: Engine not initialized!"), std::string::npos) << err;
}

// With the developer keys on, pressing K shows the achievement pop-up once per press; with
// them off, K is a plain key.
TEST(AudioLogicDeveloperKeys, KShowsTheAchievementPopUp)
{
    Hx::Input_ input;
    input.VInitialize();
    Vo::AudioLogic logic;
    int shown = 0;
    logic.SetAchievementPopup([&] { ++shown; });
    const auto frame = [&](bool kDown)
    {
        Hx::Input_::HandleKey(Hx::key_K, kDown);
        input.VUpdate(1.0f / 60.0f);
        logic.VUpdate(1.0f / 60.0f);
    };
    Hx::Input_::SetDevKeysEnabled(false);
    frame(true);
    frame(false);
    EXPECT_EQ(shown, 0);
    Hx::Input_::SetDevKeysEnabled(true);
    frame(true);
    frame(true);
    EXPECT_EQ(shown, 1);
    frame(false);
    frame(true);
    EXPECT_EQ(shown, 2);
}

} // namespace
