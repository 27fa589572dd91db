#include "hexmoor/text/FormatThousands.h"

namespace Hx
{

std::string FormatThousands(int value)
{
    // Work on the magnitude as a 64-bit value so that INT_MIN has one too.
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        out += '-';
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace Hx
