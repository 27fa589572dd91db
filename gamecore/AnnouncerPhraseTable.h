#pragma once
#include <cstdint>

namespace Vo
{

// The trick and announcer vocabulary: 346 rows of a title and the id of its event in the
// sound banks ("play_" and the title's lower-case letters and digits, unless the row fixes
// it). Completed tricks carry a row's id; level data selects phrases by row number.
class AnnouncerPhraseTable
{
public:
    static int Count();
    // Null for a number outside the table.
    static const char* Title(int index);
    // 0 for a number outside the table.
    static uint32_t EventId(int index);
    // The first row of a title, or -1.
    static int Find(const char* title);
    // The first row with that event id, or -1.
    static int FindId(uint32_t id);
    // The title of the first row with that id; null when no row has it.
    static const char* TitleOfId(uint32_t id);
};

} // namespace Vo
