/*
 * Renders a stem as a loop without a seam. Notes are laid over two passes of the piece in
 * `played`; echo and room then run through both in order, and only the second half is kept, so
 * what rang on from the end of the first pass is heard at the start of the kept one. Last, the
 * kept part is scaled to the stem's level.
 */
#include "tools/music/StemRenderer.h"

#include "tools/music/NoteSynth.h"
#include "tools/music/Reverb.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

// The room has died away this long after a note ends.
constexpr size_t RoomTail = 2 * MusicScore::SampleRate;

} // namespace

std::vector<float> StemRenderer::Render(const MusicScore& score, const MusicStem& stem)
{
    const size_t length = size_t(score.GetSamples());
    const int pieceSteps = score.GetSteps();
    // A step need not be a whole number of samples: at tempo 120 it is 5512.5. Rounding each
    // position from step 0 keeps errors from adding up.
    const double samplesPerStep = double(score.GetSamplesPerBeat()) / MusicScore::StepsPerBeat;
    const auto sampleAt = [samplesPerStep](long long step)
    { return size_t(std::llround(double(step) * samplesPerStep)); };

    const size_t echoDelay = size_t(std::lround(stem.echoBeats * float(score.GetSamplesPerBeat())));
    // The echo's repeats fall below -80 dB after this many; until then a note still sounds.
    const size_t echoRepeats = echoDelay > 0 && stem.echoFeedback > 0.0f
                                   ? size_t(std::ceil(std::log(1e-4) / std::log(stem.echoFeedback)))
                                   : 0;
    // At a feedback of 0.5 the count above is 14, so an echo delay of 22050 samples gives 88200 +
    // 15 * 22050 = 418950.
    const size_t warmUp = RoomTail + echoDelay * (echoRepeats + 1);

    std::vector<float> played(2 * length, 0.0f);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t v = 0; v < stem.voices.size(); ++v)
        {
            const MusicVoice& voice = stem.voices[v];
            for (int round = 0; round < pieceSteps / voice.steps; ++round)
                for (size_t n = 0; n < voice.notes.size(); ++n)
                {
                    const MusicNote& note = voice.notes[n];
                    const long long step =
                        (long long)pass * pieceSteps + (long long)round * voice.steps + note.step;
                    const size_t start = sampleAt(step);
                    // The difference of two rounded positions, so a note is let go on the very
                    // sample where the next may start.
                    const size_t held = sampleAt(step + note.length) - start;
                    // The first time round only has to lay down what still sounds, or still
                    // echoes, as the kept one starts.
                    const size_t rings =
                        size_t(NoteSynth::GetRelease(voice.instrument) * MusicScore::SampleRate);
                    if (pass == 0 && start + held + rings + warmUp < length)
                        continue;
                    // The same note in both passes gets the same noise.
                    const uint32_t seed = uint32_t((v * 7919u + size_t(round)) * 104729u + n);
                    NoteSynth::Play(voice.instrument, note, held, seed, played, start);
                }
        }

    std::vector<float> echoLine(std::max<size_t>(1, echoDelay), 0.0f);
    Reverb room;
    std::vector<float> kept(length);
    float peak = 0.0f;
    for (size_t i = 0; i < played.size(); ++i)
    {
        float sample = played[i];
        if (echoDelay > 0)
        {
            // The slot still holds what went in `echoDelay` samples ago, so it is read before it
            // is overwritten.
            float& echo = echoLine[i % echoDelay];
            const float repeated = echo;
            echo = sample + repeated * stem.echoFeedback;
            sample += repeated * stem.echoMix;
        }
        sample += room.Process(sample) * stem.reverb;
        if (i >= length)
        {
            kept[i - length] = sample;
            peak = std::max(peak, std::fabs(sample));
        }
    }
    // A silent stem has no peak to divide by and stays silent.
    if (peak > 0.0f)
        for (float& sample : kept)
            sample *= stem.level / peak;
    return kept;
}

} // namespace Vo
