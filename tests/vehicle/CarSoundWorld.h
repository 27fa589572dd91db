#pragma once
#include "audio/GhostEngine_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Singleton.h"
#include "platform/sound/NameHash.h"
#include "tests/audio/ToneFile.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A car drive with the sound system mixing to the loopback device after the game's systems, on
// banks of the test's own: each of the car's events plays a tone of its own pitch, so that
// what the car posts is heard in the mix, frame by frame.
class CarSoundWorld : public CarLogicFixture
{
public:
    // A tone the car's bank plays for an event; the pitches are whole multiples of 60 Hz, so
    // that each frame of 800 samples holds whole cycles of every one.
    struct Tone
    {
        const char* event;
        double frequency;
        // A loop, and the event that stops it; a one-shot without.
        const char* stopEvent = nullptr;
    };

protected:
    static constexpr int SampleRate = 48000;
    static constexpr unsigned FrameSamples = SampleRate / 60;

    void SetUp() override
    {
        CarLogicFixture::SetUp();
        folder = MadeTemporaryFolder();
        // No configured banks: the test loads its own.
        Hx::ConfigFile none("no_core_config");
        none.SetSection("GhostEngine");
        sound.VReadConfig(none);
        Snd::InitSettings settings;
        settings.output = Snd::Output::Loopback;
        settings.sampleRate = SampleRate;
        sound.SetOutputSettings(settings);
        sound.VInitialize();
        core->AddSystem(&sound, false);
        Engine().SetBasePath(folder);
    }

    void TearDown() override
    {
        CarLogicFixture::TearDown();
        Hx::Singleton<Hx::GhostEngine_>::Destroy();
        std::filesystem::remove_all(folder);
    }

    Snd::SoundEngine& Engine() { return sound.GetManager()->GetEngine(); }

    // The buses, the car's game parameters and music states; the car's events as tones; with
    // `music`, the track "Green" of a base and a Boost layer and the car's Boost layer events,
    // playing.
    void LoadBanks(const std::vector<Tone>& tones, bool music)
    {
        Write("Init.bnk", R"(<SoundBank>
  <Bus name="master"/><Bus name="sfx" parent="master"/><Bus name="music" parent="master"/>
  <GameParameter name="engine_revs" default="0.01"/>
  <GameParameter name="boost" default="1"/>
  <StateGroup name="car_music_state_1" default="driving" transition="0">
    <State name="driving"/><State name="wrecked"><BusLevel bus="music" volume="0.25"/></State>
  </StateGroup>
  <StateGroup name="car_music_state_2" default="driving"><State name="driving"/><State name="wrecked"/></StateGroup>
</SoundBank>)");
        std::string car = "<SoundBank>\n";
        for (const Tone& tone : tones)
        {
            const std::string name = std::string("tone_") + tone.event;
            const bool loop = tone.stopEvent != nullptr;
            WriteToneFile(folder + "/" + name + ".wav", SampleRate, loop ? 1.0 : 0.15, tone.frequency, 0.3);
            car += "  <Sound name=\"" + name + "\" file=\"" + name + ".wav\" bus=\"sfx\" loop=\"" +
                   (loop ? "true" : "false") + "\"/>\n  <Event name=\"" + tone.event + "\"><Play sound=\"" +
                   name + "\"/></Event>\n";
            if (loop)
                car += std::string("  <Event name=\"") + tone.stopEvent + "\"><Stop sound=\"" + name +
                       "\"/></Event>\n";
        }
        car += "</SoundBank>\n";
        Write("Car.bnk", car);
        Load("Init.bnk");
        Load("Car.bnk");
        if (music)
        {
            // Two seconds are one bar at 120 beats a minute.
            WriteToneFile(folder + "/base.wav", SampleRate, 2.0, 240.0, 0.1);
            WriteToneFile(folder + "/boost.wav", SampleRate, 2.0, MusicBoostTone, 0.3);
            Write("Music.bnk", R"(<SoundBank>
  <MusicTrack name="Green" tempo="120" beatsPerBar="4" bus="music">
    <Stem name="base" file="base.wav"/><Stem name="Boost" file="boost.wav" gain="0"/>
  </MusicTrack>
  <Event name="Play_Green"><PlayMusic track="Green" fade="0"/></Event>
  <Event name="Set_Volume_Green_Boost_On"><SetStemGain track="Green" stem="Boost" gain="1" fade="0.3"/></Event>
  <Event name="Set_Volume_Green_Boost_Off"><SetStemGain track="Green" stem="Boost" gain="0" fade="0.8"/></Event>
</SoundBank>)");
            Load("Music.bnk");
            Engine().PostEvent("Play_Green", Hx::GhostEngine_::DefaultObject);
        }
    }

    // Runs `frames` frames of the game and, after each, measures in the frame's mix the level of
    // each of `frequencies` (the amplitude of that sine).
    std::vector<std::vector<double>> Listen(int frames, const std::vector<double>& frequencies)
    {
        std::vector<std::vector<double>> levels;
        std::vector<float> samples(FrameSamples * 2);
        for (int frame = 0; frame < frames; ++frame)
        {
            Run(1);
            Engine().RenderSamples(samples.data(), FrameSamples);
            std::vector<double> frameLevels;
            for (double frequency : frequencies)
                frameLevels.push_back(ToneLevel(samples, frequency));
            levels.push_back(frameLevels);
        }
        return levels;
    }

    // The car's sound object in the engine.
    Snd::GameObjectId CarObject() const { return Hx::GhostEngine_::SoundObjectOf(car->GetOwner()); }

    float Parameter(const char* name)
    {
        float value = -1.0f;
        EXPECT_TRUE(Engine().GetRTPCValue(Snd::HashName(name), CarObject(), value)) << name;
        return value;
    }

    // From here on, the sound engine's warnings are kept for UnknownEvents.
    static void StartWarnings() { testing::internal::CaptureStderr(); }

    // The names of the events posted by name that no bank has since StartWarnings, in the order
    // first posted.
    static std::vector<std::string> UnknownEvents()
    {
        std::vector<std::string> names;
        std::istringstream lines(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);)
        {
            const size_t open = line.find("event \"");
            const size_t close = line.find("\" is in no loaded bank");
            if (open != std::string::npos && close != std::string::npos && close > open)
                names.push_back(line.substr(open + 7, close - open - 7));
        }
        return names;
    }

    static constexpr double MusicBoostTone = 1800.0;

    Hx::GhostEngine_& sound = *Hx::GhostEngine_::GetInstance();
    std::string folder;

private:
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }

    void Load(const std::string& name)
    {
        Snd::BankId id = 0;
        ASSERT_EQ(Engine().LoadBank(name, id), Snd::Result::Success) << name;
    }

    // The amplitude of one sine in the frame's stereo mix (both channels averaged), by the
    // Goertzel filter.
    static double ToneLevel(const std::vector<float>& stereo, double frequency)
    {
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / SampleRate);
        double previous = 0.0;
        double older = 0.0;
        for (unsigned i = 0; i < FrameSamples; ++i)
        {
            const double sample = 0.5 * (stereo[2 * i] + stereo[2 * i + 1]);
            const double next = sample + coefficient * previous - older;
            older = previous;
            previous = next;
        }
        const double power = previous * previous + older * older - coefficient * previous * older;
        return 2.0 * std::sqrt(std::max(power, 0.0)) / FrameSamples;
    }
};
