#pragma once

namespace Vo
{

// The six tables every level can have; the number is what score-set files and menus carry.
enum ScoreCategory : int
{
    // Never loaded or saved.
    ScoreCategory_Temporary = 0,
    ScoreCategory_Local = 1,
    // Shipped with the game; the first use of a level's Local table copies it.
    ScoreCategory_Default = 2,
    ScoreCategory_Developer = 3,
    ScoreCategory_Imported = 4,
    ScoreCategory_Online = 5,
};

inline constexpr int ScoreCategoryCount = 6;

} // namespace Vo
