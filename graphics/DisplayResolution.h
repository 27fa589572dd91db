#pragma once
#include "platform/gfx/Adapter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

// One screen size of the adapter with the refresh rates offered at it.
struct DisplayResolution
{
    Gfx::DisplayMode mode;
    std::string name;
    std::vector<uint32_t> refreshRates;
    std::vector<std::string> refreshTexts;
};

} // namespace Vo
