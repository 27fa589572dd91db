/*
 * Turns score text into stems, voices and timed notes, and stops at the first error with a reason.
 * Parse feeds one line at a time to ParseLine, which reads a setting, opens a stem or hands the
 * words of an instrument line to ParseWords; that unrolls repeats and calls ParseWord, where the
 * voice's step count moves on and notes are added. New voices and continued lines go to the last
 * stem, so line order carries meaning. Finish checks the whole piece at the end, since a later
 * line may still lengthen a voice.
 */
#include "tools/music/MusicScore.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace Vo
{

namespace
{

// These two tables decide which instruments a score may name. NoteSynth.cpp matches the same
// strings in its own table, where an unlisted name plays as the siren, so a new name has to be
// added there too.
constexpr const char* Drums[] = {"kick", "snare", "clap", "hat", "openhat", "crash"};
constexpr const char* Tuned[] = {"bass", "lead", "pad", "pluck", "bell", "power", "siren"};

bool ReadNumber(std::istringstream& in, const char* what, float& value, std::string& reason)
{
    std::string word;
    if (!(in >> word))
    {
        reason = std::string(what) + " expects a number";
        return false;
    }
    std::istringstream number(word);
    number.imbue(std::locale::classic());
    // Reaching the end of the word shows that all of it was the number: "0.5s" leaves the s unread
    // and is refused.
    if (!(number >> value) || !number.eof() || !std::isfinite(value))
    {
        reason = "'" + word + "' is not a number";
        return false;
    }
    return true;
}

bool ReadWhole(std::istringstream& in, const char* what, int low, int high, int& value, std::string& reason)
{
    float number = 0.0f;
    if (!ReadNumber(in, what, number, reason))
        return false;
    if (number != std::floor(number) || number < float(low) || number > float(high))
    {
        reason = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    value = int(number);
    return true;
}

// "A4" is 440 Hz; a sharp (#) or flat (b) follows the letter, the octave comes last (0 to 8).
bool ReadPitch(const std::string& word, float& hertz)
{
    // Semitones above C for the letters A to G, as octaves turn over at C and not at A: A is 9, B
    // is 11, C is 0.
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return false;
    int semitone = semitones[word[0] - 'A'];
    size_t at = 1;
    // The sharp or flat may cross into the neighbouring octave: Cb4 gives 12 * 5 - 1 = 59, the
    // same pitch as B3.
    if (word[at] == '#' || word[at] == 'b')
        semitone += word[at++] == '#' ? 1 : -1;
    // The octave must be the last character. The size test runs first, so "A#" stops here before
    // anything past its end is compared.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '8')
        return false;
    const int midi = 12 * (word[at] - '0' + 1) + semitone;
    hertz = 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
    return true;
}

} // namespace

bool MusicScore::IsDrum(const std::string& name)
{
    for (const char* drum : Drums)
        if (name == drum)
            return true;
    return false;
}

bool MusicScore::IsInstrument(const std::string& name)
{
    for (const char* tuned : Tuned)
        if (name == tuned)
            return true;
    return IsDrum(name);
}

bool MusicScore::Parse(const std::string& text, const std::string& name, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    std::string reason;
    while (std::getline(in, line))
    {
        ++lineNumber;
        // A note starts where '#' opens a word (a sharp is inside one).
        size_t note = line.find('#');
        // In "F#2 # low" the first '#' follows the F and is passed over; the second follows a
        // space and cuts the line there. When none is found, substr takes the whole line.
        while (note != std::string::npos && note > 0 && line[note - 1] != ' ' && line[note - 1] != '\t')
            note = line.find('#', note + 1);
        if (!ParseLine(line.substr(0, note), reason))
        {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    if (!Finish(reason))
    {
        error = name + ": " + reason;
        return false;
    }
    return true;
}

bool MusicScore::ParseLine(const std::string& line, std::string& reason)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return true;
    if (word == "tempo" || word == "beats" || word == "bars")
    {
        if (!stems.empty())
        {
            reason = "'" + word + "' must come before the stems";
            return false;
        }
        if (word == "beats")
            return ReadWhole(in, "beats", 1, 16, beatsPerBar, reason);
        // With at most 256 bars of 16 beats and a tempo of at least 20, the piece is at most 256 *
        // 16 * 132300 = 541900800 samples, which fits an int.
        if (word == "bars")
            return ReadWhole(in, "bars", 1, 256, bars, reason);
        if (!ReadWhole(in, "tempo", 20, 400, tempo, reason))
            return false;
        // At 120 the 2646000 samples of a minute give 22050 a beat; at 130 they leave a remainder
        // and the tempo is refused.
        if (SampleRate * 60 % tempo != 0)
        {
            reason = "a beat at tempo " + std::to_string(tempo) + " is not a whole number of samples";
            return false;
        }
        return true;
    }
    if (word == "stem")
    {
        MusicStem stem;
        if (!(in >> stem.name))
        {
            reason = "a stem needs a name";
            return false;
        }
        for (const MusicStem& other : stems)
            if (other.name == stem.name)
            {
                reason = "the stem '" + stem.name + "' comes twice";
                return false;
            }
        // Settings come in any order, and a repeated one overwrites the earlier value. An echo
        // takes beats, feedback and mix in that order, and the first that fails gives the reason.
        while (in >> word)
        {
            bool read = false;
            if (word == "level")
                read = ReadNumber(in, "level", stem.level, reason);
            else if (word == "reverb")
                read = ReadNumber(in, "reverb", stem.reverb, reason);
            else if (word == "echo")
                read = ReadNumber(in, "echo", stem.echoBeats, reason) &&
                       ReadNumber(in, "echo", stem.echoFeedback, reason) &&
                       ReadNumber(in, "echo", stem.echoMix, reason);
            else
                reason = "unknown stem setting '" + word + "'";
            if (!read)
                return false;
        }
        // An echo that fed back more would still ring when the piece came round again.
        if (stem.level <= 0.0f || stem.level >= 1.0f || stem.reverb < 0.0f || stem.reverb > 1.0f ||
            stem.echoBeats < 0.0f || stem.echoBeats > 2.0f || stem.echoFeedback < 0.0f ||
            stem.echoFeedback > 0.6f || stem.echoMix < 0.0f || stem.echoMix > 1.0f)
        {
            reason =
                "level must be above 0 and below 1, reverb and echo mix from 0 to 1, echo beats from 0 to 2 "
                "and echo feedback from 0 to 0.6";
            return false;
        }
        stems.push_back(stem);
        return true;
    }
    if (word == "|")
    {
        // A new stem has no voices yet, so a continued line cannot reach back past a stem line.
        if (stems.empty() || stems.back().voices.empty())
        {
            reason = "'|' at the start of a line goes on with an instrument line, and none came before";
            return false;
        }
        return ParseWords(stems.back().voices.back(), in, reason);
    }
    if (!IsInstrument(word))
    {
        reason = "unknown instrument or setting '" + word + "'";
        return false;
    }
    if (stems.empty())
    {
        reason = "an instrument line must follow a stem";
        return false;
    }
    MusicVoice voice;
    voice.instrument = word;
    if (!ReadWhole(in, "an instrument's step length", 1, 64, voice.stepsPerWord, reason))
        return false;
    // Stored first and then filled in place: ParseWords adds the notes to the stem's copy, not to
    // the local one.
    stems.back().voices.push_back(voice);
    return ParseWords(stems.back().voices.back(), in, reason);
}

// A line: the instrument, the steps each word lasts, then the words: a note or a chord of
// notes joined by '+' (a trailing '!' accents it), 'x' or 'X' (accented) for a drum's hit,
// '.' for a rest, '-' to hold the note before; '|' marks a bar for the reader and is skipped,
// and "WORD*N" is the word N times. A line that starts with '|' goes on with the line before.
bool MusicScore::ParseWords(MusicVoice& voice, std::istringstream& in, std::string& reason)
{
    const bool drum = IsDrum(voice.instrument);
    std::string written;
    while (in >> written)
    {
        if (written == "|")
            continue;
        int copies = 1;
        const size_t star = written.rfind('*');
        // A '*' at the very start stays in the word, which then fails as a note or hit. The word
        // handed on is therefore never empty, and ParseWord may look at its last character.
        if (star != std::string::npos && star > 0)
        {
            std::istringstream count(written.substr(star + 1));
            if (!ReadWhole(count, "a word's copies ('*')", 1, 256, copies, reason))
                return false;
            written.resize(star);
        }
        // Copies go through ParseWord one by one, so "-*3" lengthens the held note by three words.
        for (int copy = 0; copy < copies; ++copy)
            if (!ParseWord(voice, written, drum, reason))
                return false;
    }
    return true;
}

bool MusicScore::ParseWord(MusicVoice& voice, std::string word, bool drum, std::string& reason)
{
    const int stepsPerWord = voice.stepsPerWord;
    const int step = voice.steps;
    voice.steps += stepsPerWord;
    if (word == ".")
        return true;
    if (word == "-")
    {
        // A hold must touch the end of the last note. With 4 steps a word, "C4 - . -" has the note
        // ending at 8 while the last word starts at 12, so it is refused.
        if (voice.notes.empty() || voice.notes.back().step + voice.notes.back().length != step)
        {
            reason = "'-' holds no note";
            return false;
        }
        voice.notes.back().length += stepsPerWord;
        return true;
    }
    MusicNote note;
    note.step = step;
    note.length = stepsPerWord;
    if (word.back() == '!' && word.size() > 1)
    {
        note.velocity = 1.0f;
        word.pop_back();
    }
    if (drum)
    {
        if (word != "x" && word != "X")
        {
            reason = "a drum plays 'x' or 'X', not '" + word + "'";
            return false;
        }
        note.velocity = word == "X" ? 1.0f : 0.7f;
    }
    else
    {
        std::istringstream chord(word);
        std::string part;
        // A chord is one note with several pitches under one step, length and velocity. An empty
        // part, as in "C4++E4", fails in ReadPitch.
        while (std::getline(chord, part, '+'))
        {
            float hertz = 0.0f;
            if (!ReadPitch(part, hertz))
            {
                reason = "'" + part + "' is not a note (as C4, F#2, Bb3)";
                return false;
            }
            note.pitches.push_back(hertz);
        }
    }
    voice.notes.push_back(note);
    return true;
}

bool MusicScore::Finish(std::string& reason) const
{
    // Zero means the line never came, since neither setting accepts 0. Beats may be left out and
    // stay at 4.
    if (tempo == 0 || bars == 0)
    {
        reason = "the score needs its tempo and bars";
        return false;
    }
    if (stems.empty())
    {
        reason = "the score has no stem";
        return false;
    }
    for (const MusicStem& stem : stems)
    {
        if (stem.voices.empty())
        {
            reason = "the stem '" + stem.name + "' has no instrument";
            return false;
        }
        // A line that does not divide the piece would break off at the loop's seam.
        for (const MusicVoice& voice : stem.voices)
            if (voice.steps == 0 || voice.steps > GetSteps() || GetSteps() % voice.steps != 0)
            {
                // Four bars of four beats are 64 steps: a line of 32 plays twice, one of 48 is
                // refused. Testing for 0 steps first keeps the remainder from dividing by zero,
                // and StemRenderer divides by this count as well.
                reason = "the " + voice.instrument + " line of '" + stem.name + "' is " +
                         std::to_string(voice.steps) + " steps, which does not divide the piece's " +
                         std::to_string(GetSteps());
                return false;
            }
    }
    return true;
}

} // namespace Vo
