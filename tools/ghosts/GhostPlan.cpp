/*
 * Reads the plan text line by line into a list of rivals and a map of clearances, passing over
 * lines of other kinds and stopping at the first bad one.
 */
#include "tools/ghosts/GhostPlan.h"

#include <sstream>

namespace Vo
{

bool GhostPlan::Parse(const std::string& text, std::string& error)
{
    // Drops what an earlier call read; after a failure, the entries read before the bad line stay.
    rivals.clear();
    clearances.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::string rest;
        if (kind == "rival")
        {
            size_t row = 0;
            Rival rival;
            // A surplus word fails the line, and ROW must equal the count so far: after rows 0 and
            // 1 only 2 passes.
            if (!(words >> row >> rival.lane >> rival.start) || (words >> rest) || row != rivals.size() ||
                rival.lane < -1.0f || rival.lane > 1.0f || rival.start < 0.0f || rival.start > 2.0f)
            {
                error = "line " + std::to_string(number) + ": not \"rival " + std::to_string(rivals.size()) +
                        " LANE START\" with LANE in [-1, 1] and START in [0, 2]";
                return false;
            }
            rivals.push_back(rival);
        }
        else if (kind == "clear")
        {
            std::string blueprint;
            float reach = 0.0f;
            if (!(words >> blueprint >> reach) || (words >> rest) || reach < 0.0f)
            {
                error = "line " + std::to_string(number) + ": not \"clear BLUEPRINT REACH\"";
                return false;
            }
            // A blueprint named twice keeps its last reach.
            clearances[blueprint] = reach;
        }
    }
    return true;
}

} // namespace Vo
