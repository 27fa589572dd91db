/*
 * Cuts a text at delimiter characters, dropping empty pieces: "a,,b" cut at "," gives "a" and "b".
 * A null text gives no pieces, and null delimiters leave a non-empty text whole.
 */
#include "hexmoor/text/SplitString.h"

#include <cstring>

namespace Hx
{

bool IsCharInArray(char c, const char* chars, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (chars[i] == c)
            return true;
    return false;
}

std::vector<std::string> SplitString(const char* text, const char* delimiters)
{
    std::vector<std::string> pieces;
    if (!text)
        return pieces;
    const size_t delimiterCount = delimiters ? std::strlen(delimiters) : 0;
    std::string piece;
    for (const char* p = text; *p; ++p)
    {
        if (IsCharInArray(*p, delimiters, delimiterCount))
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += *p;
    }
    // No delimiter follows the last piece, so the loop has not stored it.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace Hx
