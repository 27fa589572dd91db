#pragma once
#include <fstream>
#include <string>

// The recording of tests/data/e2e/LEVEL.txt, whose frames count from the game's start in the
// level's class, moved by `shift` frames, without its comments and without the lines that then
// fall before frame `from` (its idle start, while earlier keys are still held).
inline std::string ShiftedDrive(const std::string& path, int shift, int from = 0)
{
    std::ifstream file(path);
    std::string text, line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        const int frame = std::stoi(line.substr(0, space)) + shift;
        if (frame < from)
            continue;
        text += std::to_string(frame) + (space == std::string::npos ? "" : line.substr(space)) + "\n";
    }
    return text;
}
