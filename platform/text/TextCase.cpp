/*
 * Lowers a string by running the single-character Lower over its own copy.
 */
#include "platform/text/TextCase.h"

namespace Platform
{

std::string Lower(std::string text)
{
    for (char& c : text)
        c = Lower(c);
    return text;
}

} // namespace Platform
