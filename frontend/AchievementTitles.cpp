/*
 * Turns achievement and unlockable numbers into their fixed texts; both lookups answer an empty
 * string outside their table, so callers need no null check.
 */
#include "frontend/AchievementTitles.h"

namespace Vo
{
namespace
{

// The position is the achievement's number, so reordering gives existing numbers other titles.
// Raising AchievementCount without adding a title would leave a null entry at the end.
const char* const Titles[AchievementCount] = {
    "Million Point Mark", "100 Grand", "Over 9000", "Self-Termination", "Wreckless", "No Hands",
    "Spinsanity", "Tarvic Hour", "Wings Deployed", "Wall Ride", "Gravity? No Care.", "88 MPH",
    "High Speed", "First!", "Tricks Make You Cool", "Toasty", "1337", "Make It Fast", "Track Maniac",
    "Bleep Bloop", "Do A Barrel Roll!", "Terrible, Terrible Damage", "Conquistador", "Hat Trick",
    "I Know Car Fu", "Still Alive", "Aileron Roll", "Victory Roll", "Better Handling",
    "360 Gamepad, Please", "Made From Scratch", "Initiate", "Hardcore I", "Hardcore II", "Photo Finish",
    "Impermanence", "Ninja", "Wheelie of Fortune", "Wheelie Master", "Boost Machine", "Top of the CORE",
    "Down, Not Out", "Rainbow Dash", "Rampage", "Smash TV", "Homage", "Great Scott!", "Outta Time",
    "LAN Party",
};

const char* const Unlockables[UnlockableCount] = {
    "Stunt Mode", "No Hud", "Infinite Heat", "MicroMobile", "Humvee",
    "Disco Tank", "The Van", "Hood Camera", "Level Editor", "Developer Keys",
};

} // namespace

const char* AchievementTitle(int index)
{
    // The last valid index is 48, "LAN Party"; 49 and -1 both give the empty string.
    return index >= 0 && index < AchievementCount ? Titles[index] : "";
}

const char* UnlockableName(int index)
{
    return index >= 0 && index < UnlockableCount ? Unlockables[index] : "";
}

} // namespace Vo
