#pragma once
#include <cstddef>
#include <string>

namespace Vo
{

// One row of a score table. A row read from a file holds a time within MinTime..the default,
// a score and biggest trick within 0..MaxScore and at most MaxInitials characters of initials.
struct ScoreRecord
{
    // A hundredth, the finest step the tables show.
    static constexpr float MinTime = 0.01f;
    static constexpr int MaxScore = 999999999;
    static constexpr size_t MaxInitials = 3;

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
