#pragma once

namespace Vo
{

// The fixed tables that the save file names its entries by.
constexpr int AchievementCount = 49;
constexpr int UnlockableCount = 10;

// The title of achievement 0..48, or "" outside the table.
const char* AchievementTitle(int index);
// The name of unlockable 0..9 ("Stunt Mode" first), or "" outside the table.
const char* UnlockableName(int index);

} // namespace Vo
