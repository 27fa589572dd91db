#pragma once
#include <string>

namespace Hx
{

// The value with ',' between groups of three digits: 1234567 gives "1,234,567",
// -1000 gives "-1,000".
std::string FormatThousands(int value);

} // namespace Hx
