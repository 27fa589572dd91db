#pragma once
#include <string>

namespace Vo
{

// One credit on show: a heading, or two lines under an empty heading.
struct CreditsEntry
{
    std::string heading;
    std::string firstLine;
    std::string secondLine;
};

} // namespace Vo
