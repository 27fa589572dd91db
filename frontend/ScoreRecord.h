#pragma once
#include <string>

namespace Vo
{

// One row of a score table.
struct ScoreRecord
{
    std::string initials = "AAA";
    // Seconds.
    float time = 50000.0f;
    int score = 0;
    int biggest_trick = 0;
    // Year, month abbreviation and day, "1999-Sep-09".
    std::string date = "1999-Sep-09";
    // The web site's id of an online record; 0 for local records.
    int score_id = 0;
};

} // namespace Vo
