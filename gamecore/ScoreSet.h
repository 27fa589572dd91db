#pragma once
#include "gamecore/ScoreRecord.h"

#include <string>
#include <vector>

namespace Vo
{

// What a table ranks by, as flags; a level whose style is 0 keeps no scores.
enum ScoreStyle : int
{
    ScoreStyle_Time = 1,
    ScoreStyle_Score = 2,
    ScoreStyle_BiggestTrick = 4,
};

// One level's table in one category, kept in ranking order.
class ScoreSet
{
public:
    // True when a ranks strictly before b: the counted keys in the order time (fewer seconds
    // first), score, biggest trick (higher first), and the smaller time when they all tie,
    // counted or not. Equal records rank neither before the other.
    static bool IsBetter(int style, const ScoreRecord& a, const ScoreRecord& b);

    // Sorts the table and adds the record behind every record it does not beat (a record
    // equal to stored ones ranks after them); returns the place it took.
    int InsertScore(const ScoreRecord& record);

    std::vector<ScoreRecord> records;
    int style = 0;
    std::string levelName;
};

} // namespace Vo
