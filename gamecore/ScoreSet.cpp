/*
 * Ranks score records by a table's style flags and inserts new ones in ranking order.
 */
#include "gamecore/ScoreSet.h"

#include <algorithm>

namespace Vo
{

bool ScoreSet::IsBetter(int style, const ScoreRecord& a, const ScoreRecord& b)
{
    if ((style & ScoreStyle_Time) && a.time != b.time)
        return a.time < b.time;
    if ((style & ScoreStyle_Score) && a.score != b.score)
        return a.score > b.score;
    if ((style & ScoreStyle_BiggestTrick) && a.biggest_trick != b.biggest_trick)
        return a.biggest_trick > b.biggest_trick;
    return a.time < b.time;
}

int ScoreSet::InsertScore(const ScoreRecord& record)
{
    const auto better = [this](const ScoreRecord& a, const ScoreRecord& b) { return IsBetter(style, a, b); };
    std::stable_sort(records.begin(), records.end(), better);
    // The rank is the index of the first stored record the new one beats. With times 10, 20, 20
    // and 30 under the time style, a new 20 gets 3, and the stable sort after the push leaves it
    // there.
    const auto beaten = std::find_if(records.begin(), records.end(),
                                     [&](const ScoreRecord& stored) { return better(record, stored); });
    const int rank = static_cast<int>(beaten - records.begin());
    records.push_back(record);
    std::stable_sort(records.begin(), records.end(), better);
    return rank;
}

} // namespace Vo
