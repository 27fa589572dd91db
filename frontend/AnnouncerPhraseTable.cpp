/*
 * Maps an announcer phrase's number to its title and to the id of its sound event, and a title
 * back to its number. The position in one array is the number, so reordering changes what stored
 * numbers mean. The event id is derived from the title on each call, so changing a title's letters
 * or digits also changes the event.
 */
#include "frontend/AnnouncerPhraseTable.h"

#include "platform/sound/NameHash.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

namespace Vo
{

namespace
{

// The titles as content-src/sound/announcer.txt lists them: the race calls, then the
// tutorial's prompts.
constexpr const char* Titles[] = {
    "Checkpoint",
    "Tarvic Start",
    "Go",
    "Finish",
    "First Place",
    "Second Place",
    "Third Place",
    "New High Score",
    "Beat Your Rival",
    "How to Play",
    "Tutorial Complete",
    "Hold RT for Gas",
    "Hold LT for Brake",
    "Up Arrow for Gas",
    "Down Arrow for Brake",
    "LS for Turning",
    "Arrow keys for Steering",
    "Use LS and RS for tight turning",
    "Hold E for Roll Mode",
    "Use LB or A to Boost",
    "S for Boost",
    "Use RS for Tricks",
    "Hold E to do Tricks",
    "Press X to Hop",
    "D to Jump",
    "Press B to Fly",
    "A for Wings",
    "Press F For Wings",
    "Press Shift To Boost",
    "Press Space To Jump",
    "WASD To Rotate the Car",
};

} // namespace

int AnnouncerPhraseTable::Count()
{
    return static_cast<int>(std::size(Titles));
}

const char* AnnouncerPhraseTable::Title(int index)
{
    return index >= 0 && index < Count() ? Titles[index] : nullptr;
}

uint32_t AnnouncerPhraseTable::EventId(int index)
{
    const char* title = Title(index);
    if (!title)
        return 0;
    std::string key = "play_";
    // Title 11, "Hold RT for Gas", becomes "play_holdrtforgas" before hashing. The casts to
    // unsigned char are needed because the ctype functions are undefined for negative characters.
    for (const char* c = title; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return Snd::HashName(key);
}

int AnnouncerPhraseTable::Find(const char* title)
{
    // The match is exact and case-sensitive; a null title matches nothing and ends at -1.
    for (int i = 0; i < Count(); ++i)
        if (title && std::strcmp(Titles[i], title) == 0)
            return i;
    return -1;
}

} // namespace Vo
