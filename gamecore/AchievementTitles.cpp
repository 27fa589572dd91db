/*
 * Holds the fixed texts of achievements and unlockables and derives from them the list of
 * achievements that the achievements page shows. Titles and descriptions are parallel tables
 * joined by index, and an empty description is what keeps an achievement off the page. The list is
 * built once, on first use, and afterwards translates between two numberings: the achievement's
 * index in the tables and its position on the page. Out-of-range numbers give "" or -1 instead of
 * reading past a table.
 */
#include "gamecore/AchievementTitles.h"

#include <array>
#include <cstring>

namespace Vo
{
namespace
{

// Entry i here belongs to entry i of Descriptions, so an insertion in one needs the same insertion
// in the other. Raising AchievementCount without adding a text would leave a null pointer at the
// end, which the string comparison and the list building below would dereference.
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

// "" for an achievement the achievements page does not list; "|" breaks a line.
const char* const Descriptions[AchievementCount] = {
    "Earn 1,000,000 lifetime points|(use any modes/levels).",
    "Earn at least 100,000 points|in a single run of stunt mode.",
    "Land a trick worth over 9,000 points.",
    "Hard-reset the car.|(Use Back or T)",
    "Die from a high-speed collision.|10 times.",
    "",
    "",
    "Play for one hour total.",
    "Open your wings.",
    "Drive on a wall for a little while.",
    "Drive upside-down for a little while.",
    "",
    "",
    "Earn the top score on any level.",
    "Land 100 tricks in total.",
    "Overheat 3 times.",
    "",
    "",
    "",
    "Get any 10 other achievements.",
    "Do A Barrel Roll.|Trick can't be any fancier than that.",
    "",
    "",
    "Land three tricks in one level.",
    "Take out a CORE drone|(with force).",
    "Complete a level,|without getting wrecked once.",
    "",
    "",
    "Play using a (360) gamepad.",
    "Play using the keyboard.|Not as good as a 360 controller.",
    "View the credits.|Note we wrote this from scratch.",
    "Complete a tutorial level.",
    "",
    "",
    "",
    "Reset all achievements.",
    "",
    "Do a Wheelie for 5 seconds.",
    "",
    "",
    "Get to the top of the CORE.",
    "Nearly fall out of a level,|but then recover.",
    "",
    "Break 20 environmental objects|in total.",
    "Smash 5 billboard screens|in one level.",
    "Complete the Gladiator.",
    "Complete the \"Choochoo Chase\" Challenge|with the Commander.",
    "Complete the \"Clockwork\" Challenge|with the Commander.",
    "Played with at least one friend,|using LAN Auto-Discovery (ALPHA).",
};

const char* const Unlockables[UnlockableCount] = {
    "Stunt Mode", "No Hud", "Infinite Heat", "MicroMobile", "Humvee",
    "Disco Tank", "The Van", "Hood Camera", "Level Editor", "Developer Keys",
};

} // namespace

const char* AchievementTitle(int index)
{
    return index >= 0 && index < AchievementCount ? Titles[index] : "";
}

const char* AchievementDescription(int index)
{
    return index >= 0 && index < AchievementCount ? Descriptions[index] : "";
}

const char* UnlockableName(int index)
{
    return index >= 0 && index < UnlockableCount ? Unlockables[index] : "";
}

} // namespace Vo

namespace
{

// The table indices of the listed achievements in ascending order, packed at the front; slots from
// count onwards hold -1.
struct ListedAchievements
{
    std::array<int, Vo::AchievementCount> indices{};
    int count = 0;
};

ListedAchievements& Listed()
{
    // A function-local static is built by whichever caller comes first, so the queries below work
    // even before InitListedAchievements has run.
    static ListedAchievements listed = []
    {
        ListedAchievements made;
        // The -1 filling lets GetListedAchievement read a slot past the last listed one and return
        // "none" without checking count.
        made.indices.fill(-1);
        for (int index = 0; index < Vo::AchievementCount; ++index)
            if (*Vo::AchievementDescription(index))
                made.indices[static_cast<size_t>(made.count++)] = index;
        return made;
    }();
    return listed;
}

} // namespace

int GetAchievementIndex(const char* title)
{
    // A null title ends the loop before the first comparison and yields -1. The match is exact,
    // including case and punctuation.
    for (int index = 0; title && index < Vo::AchievementCount; ++index)
        if (std::strcmp(Vo::AchievementTitle(index), title) == 0)
            return index;
    return -1;
}

int GetListedAchievementPosition(int index)
{
    if (index < 0 || index >= Vo::AchievementCount)
        return -1;
    const ListedAchievements& listed = Listed();
    // Counts the listed indices below the given one. Indices 0 to 4 are listed and 5 and 6 are
    // not, so 5, 6 and 7 all give position 5; a result therefore does not prove that the
    // achievement is listed.
    int position = 0;
    while (position < listed.count && listed.indices[static_cast<size_t>(position)] < index)
        ++position;
    return position;
}

int GetListedAchievementCount()
{
    return Listed().count;
}

int GetListedAchievement(int position)
{
    // The bound is the array's size, not the number of listed entries; positions between the two
    // read the -1 filling.
    return position >= 0 && position < Vo::AchievementCount ? Listed().indices[static_cast<size_t>(position)]
                                                            : -1;
}

// Calling Listed for its side effect is enough; repeated calls change nothing.
void InitListedAchievements()
{
    Listed();
}
