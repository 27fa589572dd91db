#pragma once
#include "platform/sound/SoundEngine.h"
#include "tests/audio/ToneFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Sound tests on OpenAL Soft's loopback device: tones written as WAV files into a fresh
// folder, banks beside them, and the mix rendered frame by frame (60 frames a second at
// 48 kHz) and measured per channel.
class SoundFixture : public ::testing::Test
{
protected:
    static constexpr int SampleRate = 48000;
    static constexpr unsigned FrameSamples = SampleRate / 60;

    struct Level
    {
        double left = 0.0;
        double right = 0.0;
        double Both() const { return std::sqrt((left * left + right * right) / 2.0); }
    };

    // A sine of `frequency` Hz at `amplitude`, in every channel alike; a float WAV file
    // unless the name ends in ".ogg".
    void WriteTone(const std::string& name, double seconds, double frequency, double amplitude = 0.5,
                   int channels = 1) const
    {
        WriteToneFile(folder.path + "/" + name, SampleRate, seconds, frequency, amplitude, channels);
    }

    Snd::InitSettings LoopbackSettings()
    {
        Snd::InitSettings settings;
        settings.output = Snd::Output::Loopback;
        settings.sampleRate = SampleRate;
        settings.report = [this](const std::string& text) { reports.push_back(text); };
        return settings;
    }

    // Starts the engine on the loopback with the folder as its base path.
    void Start()
    {
        std::string error;
        ASSERT_EQ(engine.Init(LoopbackSettings(), error), Snd::Result::Success) << error;
        engine.SetBasePath(folder.path);
    }

    void Load(const std::string& name, const std::string& text)
    {
        folder.Write(name, text);
        Snd::BankId id = 0;
        ASSERT_EQ(engine.LoadBank(name, id), Snd::Result::Success) << (reports.empty() ? "" : reports.back());
    }

    // Renders `frames` frames of `sound` (render, then the frame's samples) and measures
    // the root mean square of each channel over all of them.
    static Level Render(Snd::SoundEngine& sound, int frames, std::vector<float>* keep = nullptr)
    {
        std::vector<float> samples(FrameSamples * 2);
        double left = 0.0;
        double right = 0.0;
        for (int frame = 0; frame < frames; ++frame)
        {
            sound.RenderAudio();
            sound.RenderSamples(samples.data(), FrameSamples);
            for (unsigned i = 0; i < FrameSamples; ++i)
            {
                left += samples[2 * i] * samples[2 * i];
                right += samples[2 * i + 1] * samples[2 * i + 1];
            }
            if (keep)
                keep->insert(keep->end(), samples.begin(), samples.end());
        }
        const double count = static_cast<double>(frames) * FrameSamples;
        return Level{std::sqrt(left / count), std::sqrt(right / count)};
    }

    Level Render(int frames, std::vector<float>* keep = nullptr) { return Render(engine, frames, keep); }

    TempFolder folder;
    std::vector<std::string> reports;
    Snd::SoundEngine engine;
};
