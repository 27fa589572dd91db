#pragma once
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

// A sine of `frequency` Hz at `amplitude`, in every channel alike, written to `path`: a float
// WAV file unless the name ends in ".ogg".
inline void WriteToneFile(const std::string& path, int sampleRate, double seconds, double frequency,
                          double amplitude = 0.5, int channels = 1)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    info.format = ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(seconds * sampleRate);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = static_cast<float>(
                amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate));
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}
