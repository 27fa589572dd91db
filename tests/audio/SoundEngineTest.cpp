#include "tests/audio/SoundFixture.h"

#include "platform/sound/NameHash.h"

#include <algorithm>
#include <set>

namespace
{

// Two buses, a tone in 2D and in 3D (audible from 1 to 20 units), a volume curve, a state
// group that hushes the effects bus over one second, and events that play and stop.
const char* const TestBank = R"(<SoundBank>
  <Bus name="master"/>
  <Bus name="sfx" parent="master"/>
  <GameParameter name="loudness" default="1">
    <Curve target="volume" sound="tone"><Point x="0" y="0"/><Point x="1" y="1"/></Curve>
  </GameParameter>
  <GameParameter name="brightness" default="1">
    <Curve target="lowpass" sound="whistle"><Point x="0" y="0.01"/><Point x="1" y="1"/></Curve>
  </GameParameter>
  <GameParameter name="speed" default="1">
    <Curve target="pitch" sound="tone"><Point x="1" y="1"/><Point x="2" y="2"/></Curve>
  </GameParameter>
  <GameParameter name="tunnel" default="0">
    <Curve target="reverb" bus="sfx" reverb="hall"><Point x="0" y="0"/><Point x="1" y="1"/></Curve>
  </GameParameter>
  <StateGroup name="mood" default="calm" transition="1">
    <State name="calm"/>
    <State name="hushed"><BusLevel bus="sfx" volume="0.25"/></State>
  </StateGroup>
  <Reverb name="hall" decayTime="3" gain="1" lateReverbGain="3"/>
  <Sound name="tone" file="tone.wav" bus="sfx" loop="true"/>
  <Sound name="near" file="tone.wav" bus="sfx" loop="true" positioning="3d" minDistance="1" maxDistance="20"/>
  <Sound name="whistle" file="whistle.wav" bus="sfx" loop="true"/>
  <Sound name="blip" file="blip.wav" bus="sfx"/>
  <Sound name="quiet" file="tone.wav" bus="sfx" volume="0.25" loop="true"/>
  <Sound name="varied" file="tone.wav" bus="sfx" volumeVariation="0.5" loop="true"/>
  <SequenceContainer name="steps"><Item sound="quiet"/><Item sound="tone"/></SequenceContainer>
  <RandomContainer name="dice"><Item sound="quiet"/><Item sound="tone"/></RandomContainer>
  <Event name="Play_Tone"><Play sound="tone"/></Event>
  <Event name="Play_Near"><Play sound="near"/></Event>
  <Event name="Play_Whistle"><Play sound="whistle"/></Event>
  <Event name="Play_Blip"><Play sound="blip"/></Event>
  <Event name="Play_Steps"><Play sound="steps"/></Event>
  <Event name="Play_Dice"><Play sound="dice"/></Event>
  <Event name="Play_Varied"><Play sound="varied"/></Event>
  <Event name="Stop_Tone_Here"><Stop sound="tone"/></Event>
  <Event name="Stop_Tone_Everywhere"><Stop sound="tone" scope="global"/></Event>
  <Event name="Hush"><SetState group="mood" state="hushed"/></Event>
</SoundBank>)";

class SoundEngineTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        WriteTone("tone.wav", 1.0, 440.0);
        WriteTone("whistle.wav", 1.0, 9000.0);
        WriteTone("blip.wav", 0.1, 440.0);
        Start();
        Load("test.bnk", TestBank);
        for (Snd::GameObjectId object : {1, 2})
            engine.RegisterGameObj(object, "object");
    }

    // The level of one event played alone on object 1 (after a frame to settle).
    double LevelOf(const char* event)
    {
        const Snd::PlayingId id = engine.PostEvent(event, 1);
        Render(2);
        const double level = Render(20).Both();
        engine.StopPlayingID(id, 0.0f);
        Render(2);
        return level;
    }
};

TEST_F(SoundEngineTest, A3DSoundFallsLinearlyToSilenceAtItsMaximumDistance)
{
    // Straight ahead of the listener, which faces -Z from the origin.
    engine.SetPosition(1, Snd::Vector{0.0f, 0.0f, -1.0f}, Snd::Vector{0.0f, 0.0f, 1.0f});
    const double full = LevelOf("Play_Near");
    ASSERT_GT(full, 0.05);
    const struct
    {
        float distance;
        double gain;
    } cases[] = {{0.5f, 1.0}, {10.5f, 0.5}, {15.25f, 0.25}, {20.0f, 0.0}, {25.0f, 0.0}, {1000.0f, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        engine.SetPosition(1, Snd::Vector{0.0f, 0.0f, -c.distance}, Snd::Vector{0.0f, 0.0f, 1.0f});
        EXPECT_NEAR(LevelOf("Play_Near") / full, c.gain, 0.03);
    }
}

TEST_F(SoundEngineTest, OggVorbisAndStereoFilesPlayLikeMonoWaves)
{
    WriteTone("tone.ogg", 1.0, 440.0);
    WriteTone("stereo.wav", 1.0, 440.0, 0.5, 2);
    Load("files.bnk", R"(<SoundBank>
  <Sound name="ogg" file="tone.ogg" bus="sfx" loop="true"/>
  <Sound name="stereo_3d" file="stereo.wav" bus="sfx" loop="true" positioning="3d" maxDistance="20"/>
  <Event name="Play_Ogg"><Play sound="ogg"/></Event>
  <Event name="Play_Stereo_3D"><Play sound="stereo_3d"/></Event>
</SoundBank>)");
    EXPECT_TRUE(reports.empty()) << reports.front();
    const double wave = LevelOf("Play_Tone");
    EXPECT_NEAR(LevelOf("Play_Ogg") / wave, 1.0, 0.05);
    // Placed in 3D, a stereo file is mixed down to one channel and heard like the mono one.
    engine.SetPosition(1, Snd::Vector{0.0f, 0.0f, -0.5f}, Snd::Vector{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(LevelOf("Play_Stereo_3D") / LevelOf("Play_Near"), 1.0, 0.02);
}

// An on-demand bank opens its files when it loads (a missing one is told then) and decodes
// each when its sound first plays: a file taken away after the load is missed only by a
// line that had not played yet, while an ordinary bank plays from what it decoded at load.
TEST_F(SoundEngineTest, AnOnDemandBankDecodesEachSoundWhenItFirstPlays)
{
    for (const char* name : {"early.wav", "late.wav", "kept.wav"})
        WriteTone(name, 1.0, 440.0);
    Load("kept.bnk", R"(<SoundBank>
  <Sound name="kept" file="kept.wav" bus="sfx" loop="true"/>
  <Event name="Play_Kept"><Play sound="kept"/></Event>
</SoundBank>)");
    reports.clear();
    Load("lines.bnk", R"(<SoundBank onDemand="true">
  <Sound name="early" file="early.wav" bus="sfx" loop="true"/>
  <Sound name="late" file="late.wav" bus="sfx" loop="true"/>
  <Sound name="absent" file="absent.wav" bus="sfx" loop="true"/>
  <Event name="Play_Early"><Play sound="early"/></Event>
  <Event name="Play_Late"><Play sound="late"/></Event>
</SoundBank>)");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"absent\" of bank lines.bnk stays silent"), std::string::npos) << reports[0];

    const double early = LevelOf("Play_Early");
    EXPECT_GT(early, 0.05);
    for (const char* name : {"early.wav", "late.wav", "kept.wav"})
        std::filesystem::remove(folder.path + "/" + name);
    reports.clear();
    EXPECT_LT(LevelOf("Play_Late"), 1e-4);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"late\" of bank lines.bnk stays silent"), std::string::npos) << reports[0];
    EXPECT_NEAR(LevelOf("Play_Early"), early, 0.01);
    EXPECT_NEAR(LevelOf("Play_Kept"), early, 0.01);
    EXPECT_NEAR(LevelOf("Play_Late"), 0.0, 1e-4);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SoundEngineTest, AStopWithGlobalScopeSilencesTheSoundOnEveryObject)
{
    const double one = LevelOf("Play_Tone");
    engine.PostEvent("Play_Tone", 1);
    engine.PostEvent("Play_Tone", 2);
    Render(2);
    EXPECT_NEAR(Render(10).Both(), 2.0 * one, 0.05 * one);

    // On object 2 only: object 1 still sounds.
    engine.PostEvent("Stop_Tone_Here", 2);
    Render(2);
    EXPECT_NEAR(Render(10).Both(), one, 0.05 * one);

    engine.PostEvent("Play_Tone", 2);
    engine.PostEvent("Stop_Tone_Everywhere", 1);
    Render(2);
    EXPECT_LT(Render(10).Both(), 1e-4);
    EXPECT_EQ(engine.GetVoiceCount(), 0u);
}

TEST_F(SoundEngineTest, AGameParameterCurveSetsTheLevelWithTheObjectsOwnValueFirst)
{
    const double full = LevelOf("Play_Tone");
    const Snd::ParameterId loudness = Snd::HashName("loudness");
    const struct
    {
        float global;
        float own; // < 0: none
        double gain;
    } cases[] = {
        {1.0f, -1.0f, 1.0}, {0.5f, -1.0f, 0.5}, {0.5f, 0.25f, 0.25}, {0.0f, 1.0f, 1.0}, {2.0f, -1.0f, 1.0}};
    Snd::GameObjectId object = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.global << " " << c.own);
        // A fresh object for each case, so no earlier value of its own is left.
        engine.RegisterGameObj(++object, "case");
        engine.SetRTPCValue(loudness, c.global);
        if (c.own >= 0.0f)
            engine.SetRTPCValue(loudness, c.own, object);
        const Snd::PlayingId id = engine.PostEvent("Play_Tone", object);
        Render(2);
        EXPECT_NEAR(Render(20).Both() / full, c.gain, 0.02);
        engine.StopPlayingID(id, 0.0f);
        Render(1);
    }
}

// A sound already playing follows every change of what sets its level: the value of the
// parameter on its curve (its object's own first, then the one set on every object; another
// object's leaves it as it is), and a bank loaded or unloaded that brings or takes away a
// curve on it.
TEST_F(SoundEngineTest, APlayingSoundFollowsTheValuesAndBanksThatSetItsLevel)
{
    const double full = LevelOf("Play_Tone");
    const Snd::ParameterId loudness = Snd::HashName("loudness");
    engine.PostEvent("Play_Tone", 1);
    const struct
    {
        Snd::GameObjectId object;
        float value;
        double gain;
    } steps[] = {{Snd::AllGameObjects, 0.5f, 0.5},
                 {1, 0.25f, 0.25},
                 {2, 1.0f, 0.25},
                 {Snd::AllGameObjects, 1.0f, 0.25},
                 {1, 1.0f, 1.0}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.object << " " << step.value);
        engine.SetRTPCValue(loudness, step.value, step.object);
        Render(2);
        EXPECT_NEAR(Render(10).Both() / full, step.gain, 0.02);
    }
    // Its own curve on the tone, at 0.5 by default.
    Load("damper.bnk", R"(<SoundBank>
  <GameParameter name="damping" default="0.5">
    <Curve target="volume" sound="tone"><Point x="0" y="0"/><Point x="1" y="1"/></Curve>
  </GameParameter>
</SoundBank>)");
    Render(2);
    EXPECT_NEAR(Render(10).Both() / full, 0.5, 0.02);
    ASSERT_EQ(engine.UnloadBank("damper.bnk"), Snd::Result::Success);
    Render(2);
    EXPECT_NEAR(Render(10).Both() / full, 1.0, 0.02);
}

TEST_F(SoundEngineTest, AStateSwitchMovesTheBusLevelOverTheTransitionTime)
{
    engine.PostEvent("Play_Tone", 1);
    Render(2);
    const double calm = Render(6).Both();
    engine.PostEvent("Hush", 1);
    // The bus goes from 1 to 0.25 in one second: 0.625 half way, 0.25 from then on.
    Render(27);
    EXPECT_NEAR(Render(6).Both() / calm, 0.625, 0.04);
    Render(30);
    EXPECT_NEAR(Render(10).Both() / calm, 0.25, 0.02);
    EXPECT_EQ(engine.SetState(Snd::HashName("mood"), Snd::HashName("stormy")), Snd::Result::UnknownId);
}

TEST_F(SoundEngineTest, PitchAndLowPassCurvesShapeTheSound)
{
    // Pitch 2 doubles the tone's sign changes.
    const auto crossings = [&](float speed)
    {
        engine.SetRTPCValue(Snd::HashName("speed"), speed);
        const Snd::PlayingId id = engine.PostEvent("Play_Tone", 1);
        Render(2);
        std::vector<float> samples;
        Render(30, &samples);
        engine.StopPlayingID(id, 0.0f);
        Render(1);
        int count = 0;
        for (size_t i = 2; i < samples.size(); i += 2)
            count += (samples[i] >= 0.0f) != (samples[i - 2] >= 0.0f);
        return count;
    };
    const int normal = crossings(1.0f);
    EXPECT_NEAR(normal, 2 * 440 / 2, 10); // half a second of 440 Hz
    EXPECT_NEAR(crossings(2.0f), 2 * normal, 10);

    const double open = LevelOf("Play_Whistle");
    engine.SetRTPCValue(Snd::HashName("brightness"), 0.0f);
    EXPECT_LT(LevelOf("Play_Whistle"), 0.3 * open);
}

TEST_F(SoundEngineTest, TheReverbSendLeavesATailAfterTheSoundEnds)
{
    const auto tail = [&](float send)
    {
        engine.SetRTPCValue(Snd::HashName("tunnel"), send);
        engine.PostEvent("Play_Blip", 1);
        Render(12); // the 0.1 s blip and a little more
        const double level = Render(12).Both();
        Render(180);
        return level;
    };
    EXPECT_LT(tail(0.0f), 1e-4);
    EXPECT_GT(tail(1.0f), 1e-3);
}

TEST_F(SoundEngineTest, ContainersPickTheirSounds)
{
    const double loud = LevelOf("Play_Tone");
    std::vector<double> steps;
    for (int i = 0; i < 4; ++i)
        steps.push_back(LevelOf("Play_Steps") / loud);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], i % 2 == 0 ? 0.25 : 1.0, 0.02) << i;

    std::set<int> seen;
    for (int i = 0; i < 24; ++i)
    {
        const double level = LevelOf("Play_Dice") / loud;
        EXPECT_TRUE(std::abs(level - 0.25) < 0.02 || std::abs(level - 1.0) < 0.02) << level;
        seen.insert(static_cast<int>(level * 4.0 + 0.5));
    }
    EXPECT_EQ(seen.size(), 2u);

    std::set<int> varied;
    for (int i = 0; i < 12; ++i)
    {
        const double level = LevelOf("Play_Varied") / loud;
        EXPECT_GE(level, 0.49);
        EXPECT_LE(level, 1.01);
        varied.insert(static_cast<int>(level * 100.0));
    }
    EXPECT_GT(varied.size(), 3u);
}

void Record(Snd::CallbackType type, const Snd::CallbackInfo& info)
{
    static_cast<std::vector<std::pair<Snd::CallbackType, Snd::PlayingId>>*>(info.cookie)
        ->push_back({type, info.playingId});
}

TEST_F(SoundEngineTest, AnEventEndsWhenItsSoundsHaveEndedAndCallsBack)
{
    std::vector<std::pair<Snd::CallbackType, Snd::PlayingId>> calls;
    const Snd::PlayingId blip = engine.PostEvent("Play_Blip", 1, Snd::Callback_EndOfEvent, &Record, &calls);
    const Snd::PlayingId hush = engine.PostEvent("Hush", 1, Snd::Callback_EndOfEvent, &Record, &calls);
    ASSERT_NE(blip, Snd::InvalidPlayingId);
    EXPECT_TRUE(engine.IsPlaying(blip));
    // An event that only sets something ends with the next render.
    Render(1);
    EXPECT_FALSE(engine.IsPlaying(hush));
    EXPECT_TRUE(engine.IsPlaying(blip));
    // The blip's 4,800 samples are mixed in the first six frames; the seventh render finds
    // it done.
    Render(5);
    EXPECT_TRUE(engine.IsPlaying(blip));
    Render(1);
    EXPECT_FALSE(engine.IsPlaying(blip));
    using Call = std::pair<Snd::CallbackType, Snd::PlayingId>;
    EXPECT_EQ(calls, (std::vector<Call>{{Snd::Callback_EndOfEvent, hush}, {Snd::Callback_EndOfEvent, blip}}));

    // A cancelled callback is not called; stopping ends the event at once.
    const Snd::PlayingId tone = engine.PostEvent("Play_Tone", 1, Snd::Callback_EndOfEvent, &Record, &calls);
    engine.CancelEventCallback(tone);
    engine.StopPlayingID(tone, 0.0f);
    Render(1);
    EXPECT_FALSE(engine.IsPlaying(tone));
    EXPECT_EQ(calls.size(), 2u);
}

// The stepped output mixes only the time it is stepped by, however long the wall clock takes:
// unstepped renders leave the blip's 0.1 s unplayed, and six steps of 1/60 s play it out, so
// the render after the sixth finds it done (its clock then reads 4,800 samples at 48 kHz).
TEST_F(SoundEngineTest, TheSteppedOutputPlaysOnlyTheTimeItIsSteppedBy)
{
    engine.Term();
    Snd::InitSettings settings = LoopbackSettings();
    settings.output = Snd::Output::Stepped;
    std::string error;
    ASSERT_EQ(engine.Init(settings, error), Snd::Result::Success) << error;
    engine.SetBasePath(folder.path);
    Load("test.bnk", TestBank);
    engine.RegisterGameObj(1, "object");

    const Snd::PlayingId blip = engine.PostEvent("Play_Blip", 1);
    for (int frame = 0; frame < 30; ++frame)
        engine.RenderAudio();
    EXPECT_TRUE(engine.IsPlaying(blip));
    EXPECT_EQ(engine.GetTime(), 0.0);
    for (int frame = 0; frame < 6; ++frame)
    {
        EXPECT_TRUE(engine.IsPlaying(blip)) << "frame " << frame;
        engine.StepClock(1.0 / 60.0);
        engine.RenderAudio();
    }
    EXPECT_DOUBLE_EQ(engine.GetTime(), 0.1);
    engine.RenderAudio();
    EXPECT_FALSE(engine.IsPlaying(blip));
}

TEST_F(SoundEngineTest, UnknownEventsAndObjectsPlayNothingAndAreToldOnce)
{
    reports.clear();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(engine.PostEvent(0x12345678u, 1), Snd::InvalidPlayingId);
        EXPECT_EQ(engine.PostEvent("Play_Nothing", 1), Snd::InvalidPlayingId);
        EXPECT_EQ(engine.PostEvent("Play_Tone", 77), Snd::InvalidPlayingId);
    }
    EXPECT_EQ(engine.GetVoiceCount(), 0u);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("0x12345678"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("Play_Nothing"), std::string::npos) << reports[1];
    EXPECT_NE(reports[2].find("not registered"), std::string::npos) << reports[2];
}

TEST_F(SoundEngineTest, ObjectsUnheardOrUnregisteredAreSilent)
{
    engine.PostEvent("Play_Tone", 1);
    Render(2);
    ASSERT_GT(Render(5).Both(), 0.05);
    engine.SetActiveListeners(1, 0);
    Render(2);
    EXPECT_LT(Render(5).Both(), 1e-4);
    EXPECT_EQ(engine.GetVoiceCount(), 1u);

    std::vector<std::pair<Snd::CallbackType, Snd::PlayingId>> calls;
    const Snd::PlayingId id = engine.PostEvent("Play_Tone", 2, Snd::Callback_EndOfEvent, &Record, &calls);
    EXPECT_EQ(engine.UnregisterGameObj(2), Snd::Result::Success);
    Render(1);
    EXPECT_FALSE(engine.IsPlaying(id));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(engine.GetVoiceCount(), 1u);
}

TEST_F(SoundEngineTest, AFaultyBankIsSkippedAndAMissingFileLeavesItsSoundSilent)
{
    reports.clear();
    folder.Write("broken.bnk",
                 "<SoundBank>\n  <Event name=\"Play_Broken\">\n    <Play sound=\"tone\">\n</SoundBank>");
    Snd::BankId id = 0;
    EXPECT_EQ(engine.LoadBank("broken.bnk", id), Snd::Result::InvalidFile);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("broken.bnk(4,"), std::string::npos) << reports[0];
    EXPECT_EQ(engine.PostEvent("Play_Broken", 1), Snd::InvalidPlayingId);
    EXPECT_EQ(engine.LoadBank("absent.bnk", id), Snd::Result::FileNotFound);

    reports.clear();
    Load("holes.bnk", "<SoundBank><Sound name=\"gone\" file=\"gone.wav\"/><Event name=\"Play_Gone\"><Play "
                      "sound=\"gone\"/></Event><Event name=\"Play_Tone\"/></SoundBank>");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("\"gone\" of bank holes.bnk stays silent"), std::string::npos) << reports[0];
    // The event name taken by the first bank stays the first bank's.
    EXPECT_NE(reports[1].find("event \"Play_Tone\" of bank holes.bnk is already loaded"), std::string::npos)
        << reports[1];
    const Snd::PlayingId gone = engine.PostEvent("Play_Gone", 1);
    EXPECT_NE(gone, Snd::InvalidPlayingId);
    EXPECT_LT(Render(3).Both(), 1e-4);
    EXPECT_FALSE(engine.IsPlaying(gone));
    EXPECT_GT(LevelOf("Play_Tone"), 0.05);

    // Unloading the first bank ends its sounds and frees its events.
    engine.PostEvent("Play_Tone", 1);
    EXPECT_EQ(engine.UnloadBank("test.bnk"), Snd::Result::Success);
    EXPECT_EQ(engine.GetVoiceCount(), 0u);
    EXPECT_EQ(engine.UnloadBank("test.bnk"), Snd::Result::Fail);
}

} // namespace
