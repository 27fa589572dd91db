#pragma once
#include <map>
#include <string>
#include <vector>

namespace Vo
{

// What content-src/ghosts/default_ghosts.txt says of the shipped ghosts beyond the levels it
// lists: each row's rival ("rival ROW LANE START", rows from 0 in order, the lane in [-1, 1],
// the start in [0, 2]) and the hazards every rival keeps clear of ("clear BLUEPRINT REACH",
// metres to either side of its middle). Lines of other kinds are the build's.
class GhostPlan
{
public:
    struct Rival
    {
        float lane = 0.0f;
        float start = 1.0f;
    };

    // False, with "line N: reason", at the first line of these kinds that does not read.
    bool Parse(const std::string& text, std::string& error);

    const std::vector<Rival>& GetRivals() const { return rivals; }
    const std::map<std::string, float>& GetClearances() const { return clearances; }

private:
    std::vector<Rival> rivals;
    std::map<std::string, float> clearances;
};

} // namespace Vo
