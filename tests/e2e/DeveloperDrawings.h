#pragma once
#include <set>
#include <sstream>
#include <string>

// What a run's verbose log says of developer drawings a player saw: the renderer's note of lines,
// points or shapes drawn outside developer pause, and every screen text that is not a line the
// announcer called. Empty when the player saw none.
class DeveloperDrawings
{
public:
    static std::string InPlay(const std::string& log)
    {
        std::set<std::string> called;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("[announcer] ") != std::string::npos)
                called.insert(Quoted(line));
        std::string seen;
        in.clear();
        in.seekg(0);
        for (std::string line; std::getline(in, line);)
            if (line.find("developer drawings outside developer pause") != std::string::npos ||
                (line.find("[screen text] ") != std::string::npos && called.count(Quoted(line)) == 0))
                seen += line + "\n";
        return seen;
    }

private:
    // The text between the line's first and last double quotes.
    static std::string Quoted(const std::string& line)
    {
        const size_t first = line.find('"');
        const size_t last = line.rfind('"');
        return first == std::string::npos || last <= first ? "" : line.substr(first + 1, last - first - 1);
    }
};
