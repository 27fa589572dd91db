#pragma once
#include <sstream>
#include <string>

// The frame of a recording's last line (its text): the drive's run ends there.
inline int LastFrame(const std::string& keys)
{
    std::istringstream in(keys);
    int last = -1;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoi(line);
    return last;
}
