#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A recorded drive (the lines "FRAME TOKEN ...": the tokens held from that frame) played with a
// player's slack: every press and every release of a token that falls within [from, to] moves by
// its own amount of up to `spread` frames either way, drawn from `seed`. A release never comes
// before its press, and two holds of one key that the moves make meet become one hold, as a
// player's finger would keep the key down.
inline std::string JitteredDrive(const std::string& drive, uint32_t seed, int spread, int from, int to)
{
    std::mt19937 draws(seed);
    auto moved = [&](int frame)
    {
        if (frame < from || frame > to)
            return frame;
        // The raw output alone is the same on every standard library.
        return frame + static_cast<int>(draws() % static_cast<uint32_t>(2 * spread + 1)) - spread;
    };

    // Each token's holds, [press, release), in the order the drive makes them; a hold still open
    // at the drive's last line is released there.
    std::map<std::string, std::vector<std::pair<int, int>>> holds;
    std::map<std::string, int> pressedAt;
    int last = 0;
    std::istringstream lines(drive);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        if (!(words >> last))
            continue;
        std::set<std::string> held;
        for (std::string token; words >> token;)
            held.insert(token);
        for (auto it = pressedAt.begin(); it != pressedAt.end();)
        {
            if (held.count(it->first))
                ++it;
            else
            {
                holds[it->first].emplace_back(it->second, last);
                it = pressedAt.erase(it);
            }
        }
        for (const std::string& token : held)
            pressedAt.emplace(token, last);
    }
    for (const auto& [token, press] : pressedAt)
        holds[token].emplace_back(press, last);

    // Moved in a fixed order (token, then time), so one seed gives one drive.
    std::map<int, std::vector<std::pair<std::string, bool>>> changes;
    for (auto& [token, spans] : holds)
    {
        std::vector<std::pair<int, int>> moves;
        for (const auto& [press, release] : spans)
        {
            const int down = moved(press);
            moves.emplace_back(down, release == last ? release : std::max(down + 1, moved(release)));
        }
        std::sort(moves.begin(), moves.end());
        std::vector<std::pair<int, int>> shifted;
        for (const auto& [down, up] : moves)
        {
            if (!shifted.empty() && down <= shifted.back().second)
                shifted.back().second = std::max(shifted.back().second, up);
            else
                shifted.emplace_back(down, up);
        }
        for (const auto& [down, up] : shifted)
        {
            changes[down].emplace_back(token, true);
            if (up < last)
                changes[up].emplace_back(token, false);
        }
    }
    changes[last];

    std::string text;
    std::set<std::string> held;
    for (const auto& [frame, list] : changes)
    {
        for (const auto& [token, down] : list)
            if (!down)
                held.erase(token);
        for (const auto& [token, down] : list)
            if (down)
                held.insert(token);
        text += std::to_string(frame);
        if (frame != last)
            for (const std::string& token : held)
                text += " " + token;
        text += "\n";
    }
    return text;
}
