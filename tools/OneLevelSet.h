#pragma once
#include <sstream>
#include <string>

// A shipped level set file cut down to one level's record, unlocked, so that the set starts at
// it with the game's own record, music and scoring. The records are the set's children indented
// by two spaces. The tools that race a level at build time and the tests that start the game on
// one level share it.
class OneLevelSet
{
public:
    static std::string From(const std::string& setText, const std::string& key)
    {
        std::istringstream in(setText);
        std::string out, block;
        bool inRecord = false;
        for (std::string line; std::getline(in, line);)
        {
            if (!inRecord && line.rfind("  <Object ", 0) == 0)
                inRecord = true;
            if (!inRecord)
            {
                out += line + "\n";
                continue;
            }
            block += line + "\n";
            if (line.rfind("  </Object>", 0) != 0)
                continue;
            if (block.find(">" + key + ".xml<") != std::string::npos)
            {
                const std::string locked = "<Boolean name=\"unlocked\" value=\"0\" />";
                if (const size_t at = block.find(locked); at != std::string::npos)
                    block.erase(at, locked.size());
                out += block;
            }
            block.clear();
            inRecord = false;
        }
        return out;
    }
};
