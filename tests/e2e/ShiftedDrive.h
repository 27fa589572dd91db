#pragma once
#include <fstream>
#include <string>

// The recording of tests/data/e2e/LEVEL.txt, whose frames count from the game's start in the
// level's class, moved by `shift` frames, without its comments.
inline std::string ShiftedDrive(const std::string& path, int shift)
{
    std::ifstream file(path);
    std::string text, line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        text += std::to_string(std::stoi(line.substr(0, space)) + shift) +
                (space == std::string::npos ? "" : line.substr(space)) + "\n";
    }
    return text;
}
