#pragma once

namespace Vo
{

// The fixed tables that the save file names its entries by.
constexpr int AchievementCount = 49;
constexpr int UnlockableCount = 10;

// The title of achievement 0..48, or "" outside the table.
const char* AchievementTitle(int index);
// What the achievements page says of it; "" for one it does not list.
const char* AchievementDescription(int index);
// The name of unlockable 0..9 ("Stunt Mode" first), or "" outside the table.
const char* UnlockableName(int index);

} // namespace Vo

// The achievement with exactly that title, or -1.
int GetAchievementIndex(const char* title);
// How many listed achievements come before the index (the place an unlisted one would take);
// -1 outside the table.
int GetListedAchievementPosition(int index);
int GetListedAchievementCount();
// The achievement at that place of the achievements page, or -1.
int GetListedAchievement(int position);
// Builds the list of the achievements the page lists; start-up calls it once.
void InitListedAchievements();
