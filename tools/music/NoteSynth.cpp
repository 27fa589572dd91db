/*
 * Adds one note, sample by sample, to a buffer that other notes share. Play turns the instrument
 * name into a Kind once, then builds each sample: drums from noise and pitched tones with their
 * own decays, tuned instruments from oscillators summed over the note's pitches, then filtered and
 * shaped by an envelope. Noise, filters and phases are local to the call and time counts from the
 * note's start, so equal arguments give an equal sound wherever the note is placed. StemRenderer's
 * loop depends on that.
 */
#include "tools/music/NoteSynth.h"

#include "tools/music/MusicScore.h"
#include "tools/music/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

namespace Vo
{

namespace
{

constexpr float Rate = float(MusicScore::SampleRate);
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// A xorshift generator in wrapping 32-bit arithmetic, so the same seed gives the same run. Next
// divides the state by 2 to the 31st and takes 1 off, which gives values from about -1 to 1.
class Noise
{
public:
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state;
};

// Moves an oscillator on by `step` cycles, its phase kept in [0, 1) so long notes stay exact.
float Advance(float& phase, float step)
{
    phase += step;
    phase -= std::floor(phase);
    return phase;
}

// The polynomial step that rounds off a jump at phase 0 over one sample either side, so the
// ramp and the square do not fold their upper harmonics back down as false notes.
float Blep(float phase, float step)
{
    // With a step of 0.01 and a phase of 0.005, x is 0.5 and the correction -0.25, which lifts the
    // saw from -0.99 to -0.74. The windows before and after the jump stay apart only while the
    // step is below half a cycle.
    if (phase < step)
    {
        const float x = phase / step;
        return x + x - x * x - 1.0f;
    }
    if (phase > 1.0f - step)
    {
        const float x = (phase - 1.0f) / step;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

float Saw(float& phase, float step)
{
    Advance(phase, step);
    // The ramp drops by 2 where the phase wraps, so the correction is subtracted; both sides then
    // meet at 0.
    return 2.0f * phase - 1.0f - Blep(phase, step);
}

float Square(float& phase, float step)
{
    Advance(phase, step);
    // The square also falls at phase 0.5. Shifting by half a cycle puts that edge at 0, where Blep
    // can round it, with the opposite sign to the rising one.
    float half = phase + 0.5f;
    half -= std::floor(half);
    return (phase < 0.5f ? 1.0f : -1.0f) + Blep(phase, step) - Blep(half, step);
}

float Sine(float& phase, float step)
{
    return std::sin(TwoPi * Advance(phase, step));
}

// Attack, then full level while held, then an exponential release of about `release` seconds.
float Envelope(float t, float heldSeconds, float attack, float release)
{
    const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    if (t <= heldSeconds)
        return rise;
    // The level is down to exp(-5), about 0.7 percent, when `release` has passed. The rise still
    // counts here: a pad let go before its 0.35 s attack is over goes on rising under the decay.
    return rise * std::exp(-(t - heldSeconds) * 5.0f / release);
}

// The running phases of one pitch, a slot for each oscillator. The crash takes all four for its
// partials, so its list cannot grow without this array.
struct Voice
{
    float phases[4] = {};
};

enum class Kind
{
    Kick,
    Snare,
    Clap,
    Hat,
    OpenHat,
    Crash,
    Bass,
    Lead,
    Pad,
    Pluck,
    Bell,
    Power,
    Siren
};

// The siren has no entry: any other name falls through to it, so callers should pass only names
// that MusicScore::IsInstrument accepts.
Kind KindOf(const std::string& instrument)
{
    static const std::pair<const char*, Kind> kinds[] = {
        {"kick", Kind::Kick},       {"snare", Kind::Snare}, {"clap", Kind::Clap}, {"hat", Kind::Hat},
        {"openhat", Kind::OpenHat}, {"crash", Kind::Crash}, {"bass", Kind::Bass}, {"lead", Kind::Lead},
        {"pad", Kind::Pad},         {"pluck", Kind::Pluck}, {"bell", Kind::Bell}, {"power", Kind::Power}};
    for (const auto& [name, kind] : kinds)
        if (instrument == name)
            return kind;
    return Kind::Siren;
}

} // namespace

float NoteSynth::GetRelease(const std::string& instrument)
{
    // Long enough for each sound's own decay to fall about 45 dB before the note is cut.
    static const std::pair<const char*, float> releases[] = {
        {"crash", 3.5f}, {"kick", 1.2f}, {"pad", 1.2f},  {"bell", 1.0f},  {"openhat", 1.0f},
        {"snare", 0.6f}, {"clap", 0.5f}, {"lead", 0.3f}, {"pluck", 0.3f}, {"siren", 0.3f}};
    for (const auto& [name, release] : releases)
        if (instrument == name)
            return release;
    return 0.25f;
}

void NoteSynth::Play(const std::string& instrument, const MusicNote& note, size_t held, uint32_t seed,
                     std::vector<float>& out, size_t start)
{
    const float heldSeconds = float(held) / Rate;
    const float release = GetRelease(instrument);
    const bool drum = MusicScore::IsDrum(instrument);
    const Kind kind = KindOf(instrument);
    // A drum rings for its own time whatever its written length.
    const size_t length = drum ? size_t(release * Rate) : held + size_t(release * Rate);
    const size_t end = std::min(out.size(), start + length);
    // The last 5 ms fade to nothing, so what is left of a note stops without a click.
    const float taper = 0.005f * Rate;
    Noise noise(seed);
    StateVariableFilter filter;
    StateVariableFilter second;
    // Drums have no pitches but still use voices[0], hence at least one.
    std::vector<Voice> voices(std::max<size_t>(1, note.pitches.size()));
    const float velocity = note.velocity;
    for (size_t i = start; i < end; ++i)
    {
        const float t = float(i - start) / Rate;
        // The filters' sweeps move every 16 samples (a third of a millisecond), not every sample.
        const float sweep = float((i - start) & ~size_t(15)) / Rate;
        float sample = 0.0f;
        if (kind == Kind::Kick)
        {
            // The pitch falls from 166 Hz towards 46 Hz and is near 90 Hz after 30 ms. Because it
            // moves, the phase has to be summed sample by sample; the snare's fixed tones can be
            // worked out straight from t.
            const float body = Sine(voices[0].phases[0], (46.0f + 120.0f * std::exp(-t / 0.03f)) / Rate) *
                               std::exp(-t / 0.22f);
            const float click = noise.Next() * std::exp(-t / 0.003f) * 0.4f;
            sample = std::tanh(1.6f * (body + click));
        }
        else if (kind == Kind::Snare)
        {
            const float tone = std::sin(TwoPi * 185.0f * t) * std::exp(-t / 0.05f) * 0.5f +
                               std::sin(TwoPi * 330.0f * t) * std::exp(-t / 0.03f) * 0.25f;
            const float rattle =
                filter.Process(noise.Next(), 1800.0f, 0.2f, Rate).high * std::exp(-t / 0.11f);
            sample = tone + 0.8f * rattle;
        }
        else if (kind == Kind::Clap)
        {
            // Three hands a hair apart, then the room.
            const float burst =
                t < 0.024f ? std::exp(-std::fmod(t, 0.008f) / 0.002f) : std::exp(-(t - 0.024f) / 0.09f);
            // Until 24 ms the fmod restarts the decay every 8 ms: at 10 ms it sees 2 ms and gives
            // exp(-1), about 0.37. After that a single 90 ms decay runs.
            sample = filter.Process(noise.Next(), 1300.0f, 0.5f, Rate).band * burst * 1.6f;
        }
        else if (kind == Kind::Hat || kind == Kind::OpenHat)
        {
            const float decay = kind == Kind::Hat ? 0.03f : 0.16f;
            sample = filter.Process(noise.Next(), 7500.0f, 0.3f, Rate).high * std::exp(-t / decay) * 0.6f;
        }
        else if (kind == Kind::Crash)
        {
            const float hiss = filter.Process(noise.Next(), 4500.0f, 0.1f, Rate).high;
            float ring = 0.0f;
            const float partials[] = {3150.0f, 4270.0f, 5710.0f, 6830.0f};
            for (size_t k = 0; k < std::size(partials); ++k)
                ring += Square(voices[0].phases[k], partials[k] / Rate) * 0.04f;
            sample = (0.7f * hiss + ring) * std::exp(-t / 0.7f);
        }
        else
        {
            // Bell and pluck have a decay of their own on top of the envelope, so they die away
            // even while held; the others stay at full level until let go.
            const float env =
                kind == Kind::Pad     ? Envelope(t, heldSeconds, 0.35f, release)
                : kind == Kind::Bell  ? Envelope(t, heldSeconds, 0.002f, release) * std::exp(-t / 0.5f)
                : kind == Kind::Pluck ? Envelope(t, heldSeconds, 0.003f, release) * std::exp(-t / 0.16f)
                                      : Envelope(t, heldSeconds, 0.006f, release);
            float raw = 0.0f;
            for (size_t p = 0; p < note.pitches.size(); ++p)
            {
                const float pitch = note.pitches[p];
                float* phase = voices[p].phases;
                if (kind == Kind::Bass)
                {
                    raw += 0.7f * Saw(phase[0], pitch / Rate) + 0.5f * Sine(phase[1], pitch / Rate);
                }
                else if (kind == Kind::Lead)
                {
                    // Vibrato comes in once the note has spoken.
                    const float vibrato =
                        1.0f + 0.006f * std::min(1.0f, t / 0.3f) * std::sin(TwoPi * 5.5f * t);
                    const float step = pitch * vibrato / Rate;
                    // The two saws beat against each other: for 440 Hz they run at 441.76 and
                    // 438.24 Hz, about 3.5 beats a second.
                    raw += 0.4f * Saw(phase[0], step * 1.004f) + 0.4f * Saw(phase[1], step * 0.996f) +
                           0.3f * Square(phase[2], step);
                }
                else if (kind == Kind::Pad)
                {
                    const float drift = 1.0f + 0.002f * std::sin(TwoPi * 0.3f * t + float(p));
                    const float step = pitch / Rate;
                    raw += 0.3f * (Saw(phase[0], step * drift * 0.993f) + Saw(phase[1], step) +
                                   Saw(phase[2], step * drift * 1.007f)) +
                           0.1f * Sine(phase[3], 2.0f * step);
                }
                else if (kind == Kind::Pluck)
                {
                    raw +=
                        0.5f * Square(phase[0], pitch / Rate) + 0.4f * Saw(phase[1], pitch * 1.003f / Rate);
                }
                else if (kind == Kind::Bell)
                {
                    // Two-operator FM: the inharmonic modulator dies away faster than the tone.
                    const float index = 2.2f * std::exp(-t / 0.25f);
                    const float modulator = Sine(phase[1], 3.5f * pitch / Rate);
                    raw += std::sin(TwoPi * Advance(phase[0], pitch / Rate) + index * modulator);
                }
                else if (kind == Kind::Power)
                {
                    raw +=
                        0.5f * (Saw(phase[0], pitch * 1.003f / Rate) + Saw(phase[1], pitch * 0.997f / Rate));
                }
                else
                {
                    // Siren: a square that warbles a few percent six times a second.
                    raw +=
                        0.6f * Square(phase[0], pitch * (1.0f + 0.03f * std::sin(TwoPi * 6.0f * t)) / Rate);
                }
            }
            // One filter serves the whole chord. Bass and lead open further when played harder:
            // the bass starts at 160 + 1600 * 0.8 = 1440 Hz at the default velocity and at 1760 Hz
            // when accented. `sweep` holds still for 16 samples, so the filter can keep its
            // coefficients between moves.
            float shaped = raw;
            if (kind == Kind::Bass)
                shaped =
                    filter.Process(raw, 160.0f + 1600.0f * velocity * std::exp(-sweep / 0.09f), 0.35f, Rate)
                        .low;
            else if (kind == Kind::Lead)
                shaped =
                    filter.Process(raw, 1800.0f + 2600.0f * velocity * std::exp(-sweep / 0.2f), 0.25f, Rate)
                        .low;
            else if (kind == Kind::Pad)
                shaped =
                    filter.Process(raw, 1100.0f + 500.0f * std::sin(TwoPi * 0.2f * sweep), 0.15f, Rate).low;
            else if (kind == Kind::Pluck)
                shaped = filter.Process(raw, 900.0f + 4200.0f * std::exp(-sweep / 0.07f), 0.3f, Rate).low;
            else if (kind == Kind::Power)
                shaped = filter.Process(std::tanh(3.0f * raw), 2600.0f, 0.1f, Rate).low;
            else if (kind == Kind::Siren)
                shaped = filter.Process(raw, 2200.0f, 0.3f, Rate).low;
            // The 30 Hz high-pass takes out offset and rumble from the stages before. The envelope
            // comes last, so it also fades what still rings in the filters.
            sample = second.Process(shaped, 30.0f, 0.0f, Rate).high * env;
        }
        // Added, not stored, since notes overlap. The fade covers about 220 samples and counts to
        // the note's own end, not to where the buffer cuts it.
        out[i] += sample * velocity * std::min(1.0f, float(start + length - i) / taper);
    }
}

} // namespace Vo
