#pragma once
#include "tools/music/MusicStem.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Vo
{

// Reads a music score (content-src/sound/music/SCORE-FORMAT.md): the tempo, beats a bar and
// bars of the piece, then its stems, each followed by the lines its instruments play on a grid
// of sixteenth notes.
class MusicScore
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr int StepsPerBeat = 4;

    // False, with "name:line: reason", at the first line that does not read.
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    int GetTempo() const { return tempo; }
    int GetBeatsPerBar() const { return beatsPerBar; }
    int GetBars() const { return bars; }
    int GetSteps() const { return bars * beatsPerBar * StepsPerBeat; }
    // A beat is a whole number of samples (the reader refuses other tempos), so the piece is too.
    int GetSamplesPerBeat() const { return SampleRate * 60 / tempo; }
    int GetSamples() const { return bars * beatsPerBar * GetSamplesPerBeat(); }
    const std::vector<MusicStem>& GetStems() const { return stems; }

    static bool IsInstrument(const std::string& name);
    static bool IsDrum(const std::string& name);

private:
    bool ParseLine(const std::string& line, std::string& reason);
    bool ParseWords(MusicVoice& voice, std::istringstream& in, std::string& reason);
    bool ParseWord(MusicVoice& voice, std::string word, bool drum, std::string& reason);
    bool Finish(std::string& reason) const;

    int tempo = 0;
    int beatsPerBar = 4;
    int bars = 0;
    std::vector<MusicStem> stems;
};

} // namespace Vo
