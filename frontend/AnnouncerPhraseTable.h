#pragma once
#include <cstdint>

namespace Vo
{

// The announcer's phrases by number: a phrase's title and the id of its event in the
// announcer bank ("play_" and the title's letters and digits). Level data selects phrases
// by their number here.
class AnnouncerPhraseTable
{
public:
    static int Count();
    // Null for a number outside the table.
    static const char* Title(int index);
    // 0 for a number outside the table.
    static uint32_t EventId(int index);
    // The number of a title, or -1.
    static int Find(const char* title);
};

} // namespace Vo
