#include "hexmoor/data/XmlTextPlace.h"

#include <algorithm>
#include <cstring>

namespace Hx
{

namespace
{

// The length of the line break at p (TinyXML counts "\r\n" and "\n\r" as one), or 0.
size_t LineBreakAt(const char* p)
{
    if (*p != '\n' && *p != '\r')
        return 0;
    return (p[1] == '\n' || p[1] == '\r') && p[1] != p[0] ? 2 : 1;
}

} // namespace

XmlTextPlace XmlTextPlace::Of(const char* text, size_t offset)
{
    XmlTextPlace place{1, 1};
    size_t i = 0;
    while (i < offset)
    {
        // A row's characters are passed a run at a time (the C library compares many bytes at
        // once): a place may lie hundreds of megabytes into one row. The run may look past the
        // offset, never past the text's zero byte.
        const size_t run = std::min(std::strcspn(text + i, "\r\n"), offset - i);
        place.column += static_cast<int64_t>(run);
        i += run;
        if (i == offset || !text[i])
            break;
        ++place.row;
        place.column = 1;
        i += LineBreakAt(text + i);
    }
    return place;
}

std::string XmlTextPlace::Excerpt(const char* text) const
{
    if (row < 1)
        return "";
    const char* line = text;
    for (int64_t r = 1; r < row && *line;)
    {
        const size_t lineBreak = LineBreakAt(line);
        line += lineBreak ? lineBreak : 1;
        r += lineBreak ? 1 : 0;
    }
    size_t lineLength = 0;
    while (line[lineLength] && !LineBreakAt(line + lineLength))
        ++lineLength;
    constexpr size_t Reach = 40;
    const size_t at = column > 1 ? std::min(static_cast<size_t>(column - 1), lineLength) : 0;
    const size_t first = at > Reach ? at - Reach : 0;
    const size_t last = std::min(lineLength, at + Reach);
    std::string excerpt = first > 0 ? "..." : "";
    for (size_t i = first; i < last; ++i)
        excerpt += static_cast<unsigned char>(line[i]) < 0x20 ? ' ' : line[i];
    if (last < lineLength)
        excerpt += "...";
    return excerpt;
}

} // namespace Hx
