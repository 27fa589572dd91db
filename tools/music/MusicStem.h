#pragma once
#include <string>
#include <vector>

namespace Vo
{

// One note of a voice: where it starts and how long it sounds, in steps (sixteenth notes, a
// quarter of a beat), its pitches in Hz (none for a drum hit) and how hard it is played.
struct MusicNote
{
    int step = 0;
    int length = 1;
    std::vector<float> pitches;
    float velocity = 0.8f;
};

// One instrument playing a line that repeats every `steps` steps through the piece.
struct MusicVoice
{
    std::string instrument;
    int stepsPerWord = 1;
    int steps = 0;
    std::vector<MusicNote> notes;
};

// One file of the piece: its voices mixed, echoed and reverberated, its peak set to `level`.
struct MusicStem
{
    std::string name;
    float level = 0.5f;
    float echoBeats = 0.0f;
    float echoFeedback = 0.0f;
    float echoMix = 0.0f;
    float reverb = 0.0f;
    std::vector<MusicVoice> voices;
};

} // namespace Vo
