// Renders a music score (content-src/sound/music/NAME.score) into one WAV file per stem,
// FOLDER/NAME_STEM.wav (the stem's name in lower case), every stem as long as the piece.
#include "tools/music/MusicScore.h"
#include "tools/music/StemRenderer.h"
#include "tools/music/WaveWriter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

// Parses the whole score first, then gives each stem its own thread that renders it and writes its
// WAV file. The threads share the score and the stem list by reference, and each stores its result
// in its own slot of one vector. That vector is read only after every thread has been joined, and
// one failed stem makes the exit code 1.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: build_music FOLDER SCORE\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path scorePath = argv[2];
    std::ifstream in(scorePath);
    std::stringstream text;
    text << in.rdbuf();
    Vo::MusicScore score;
    std::string error;
    // If the file could not be read, Parse is skipped and the error stays empty, which is how the
    // message below tells the two failures apart.
    if (!in || !score.Parse(text.str(), scorePath.filename().string(), error))
    {
        std::cerr << (error.empty() ? scorePath.string() + ": cannot be read" : error) << "\n";
        return 1;
    }
    std::filesystem::create_directories(folder);
    const std::vector<Vo::MusicStem>& stems = score.GetStems();
    // Not a vector of bool, which packs its elements into shared bits: threads writing
    // neighbouring elements would then race.
    std::vector<char> written(stems.size(), 0);
    std::vector<std::thread> workers;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (size_t i = 0; i < stems.size(); ++i)
        workers.emplace_back(
            [&, i]
            {
                std::string name = stems[i].name;
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                const std::filesystem::path path = folder / (scorePath.stem().string() + "_" + name + ".wav");
                written[i] = Vo::WaveWriter::Write(path.string(), Vo::StemRenderer::Render(score, stems[i]),
                                                   Vo::MusicScore::SampleRate);
            });
    // Destroying a thread that is still joinable ends the program, so each one is joined before
    // any return.
    for (std::thread& worker : workers)
        worker.join();
    for (size_t i = 0; i < stems.size(); ++i)
        if (!written[i])
        {
            std::cerr << scorePath.string() << ": the stem '" << stems[i].name << "' could not be written to "
                      << folder.string() << "\n";
            return 1;
        }
    return 0;
}
