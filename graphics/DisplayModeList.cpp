/*
 * Groups display modes by size in a map and keeps `order`, a vector of pointers into that map, for
 * access by index. Two index pairs run over it: the cursor, which the Next and Prev methods move,
 * and the applied pair, which GetAppliedMode reads. SelectClosest sets both, ApplyCursor copies
 * the cursor to the applied pair and RevertCursor copies it back. A Build has to come first: on an
 * empty list the moves do nothing and the names are empty strings.
 */
#include "graphics/DisplayModeList.h"

#include <cstdio>

namespace Vo
{
namespace
{

// Subtracts the smaller from the larger, since 59 - 60 in unsigned arithmetic would wrap to a huge
// distance instead of 1.
unsigned Difference(unsigned a, unsigned b)
{
    return a > b ? a - b : b - a;
}

} // namespace

int DisplayModeList::Build()
{
    Gfx::DisplayMode desktop;
    Gfx::Adapter::GetDisplayMode(desktop);
    std::vector<Gfx::DisplayMode> modes;
    const unsigned count = Gfx::Adapter::GetModeCount();
    for (unsigned i = 0; i < count; ++i)
    {
        Gfx::DisplayMode mode;
        if (Gfx::Adapter::EnumModes(i, mode))
            modes.push_back(mode);
    }
    return Build(desktop, modes);
}

int DisplayModeList::Build(const Gfx::DisplayMode& desktop, const std::vector<Gfx::DisplayMode>& modes)
{
    // Just the cursor restarts here; the applied indices stay until SelectClosest or ApplyCursor
    // sets them, and GetAppliedMode checks them against the new list.
    resolutionIndex = 0;
    refreshIndex = 0;
    resolutions.clear();
    order.clear();
    desktopMode = desktop;
    for (const Gfx::DisplayMode& mode : modes)
        Add(mode);
    // Walking the map gives the resolutions in key order. Map elements do not move, so these
    // pointers hold until the next Build clears both containers.
    for (auto& entry : resolutions)
        order.push_back(&entry.second);
    return static_cast<int>(order.size());
}

void DisplayModeList::Add(const Gfx::DisplayMode& mode)
{
    char key[32];
    // The leading zeros make text order equal numeric order for sizes up to four digits:
    // "0800x0600" sorts before "1920x1080", where "800x600" would sort after it.
    std::snprintf(key, sizeof(key), "%4.4ux%4.4u", mode.width, mode.height);
    auto found = resolutions.find(key);
    if (found == resolutions.end())
    {
        DisplayResolution resolution;
        // The stored mode carries the refresh rate of the first mode seen at this size; readers
        // that need a chosen rate overwrite it from refreshRates.
        resolution.mode = mode;
        char name[32];
        std::snprintf(name, sizeof(name), "%ux%u", mode.width, mode.height);
        resolution.name = name;
        found = resolutions.emplace(key, resolution).first;
    }
    // A display that reports no rate (0) is shown what it runs at: its own default.
    char text[16] = "Default";
    if (mode.refreshRate > 0)
        std::snprintf(text, sizeof(text), "%u", mode.refreshRate);
    // Rates and texts grow together, so one index serves both. A rate enumerated twice at one size
    // is listed twice.
    found->second.refreshRates.push_back(mode.refreshRate);
    found->second.refreshTexts.push_back(text);
}

// For a request of 1280x720 at 60, a 1280x800 mode at 60 lies 80 away and a 1280x720 mode at 75
// lies 15 away: the second is chosen, and the result is false because 15 is not 0.
bool DisplayModeList::SelectClosest(Gfx::DisplayMode& requested)
{
    if (order.empty())
        return false;
    bool considered = false;
    unsigned best = 0;
    int bestResolution = 0;
    int bestRefresh = 0;
    for (size_t r = 0; r < order.size(); ++r)
    {
        const DisplayResolution& resolution = *order[r];
        for (size_t f = 0; f < resolution.refreshRates.size(); ++f)
        {
            const unsigned distance = Difference(resolution.refreshRates[f], requested.refreshRate) +
                                      Difference(resolution.mode.height, requested.height) +
                                      Difference(resolution.mode.width, requested.width);
            // Strictly less, so among equal distances the earliest in list order stays.
            if (!considered || distance < best)
            {
                considered = true;
                best = distance;
                bestResolution = static_cast<int>(r);
                bestRefresh = static_cast<int>(f);
            }
        }
    }
    if (!considered)
        return false;
    // Written after the search, because the loop measures every candidate against the original
    // request.
    requested = order[static_cast<size_t>(bestResolution)]->mode;
    requested.refreshRate =
        order[static_cast<size_t>(bestResolution)]->refreshRates[static_cast<size_t>(bestRefresh)];
    resolutionIndex = appliedResolutionIndex = bestResolution;
    refreshIndex = appliedRefreshIndex = bestRefresh;
    return best == 0;
}

Gfx::DisplayMode DisplayModeList::GetAppliedMode() const
{
    const DisplayResolution* resolution = GetResolution(appliedResolutionIndex);
    // Either index can be out of range after a rebuild with fewer modes; the desktop mode then
    // stands in.
    if (!resolution || appliedRefreshIndex < 0 ||
        static_cast<size_t>(appliedRefreshIndex) >= resolution->refreshRates.size())
        return desktopMode;
    Gfx::DisplayMode mode = resolution->mode;
    mode.refreshRate = resolution->refreshRates[static_cast<size_t>(appliedRefreshIndex)];
    return mode;
}

bool DisplayModeList::ApplyCursor()
{
    // Compared before the copy, which would make the pairs equal.
    const bool changed = appliedResolutionIndex != resolutionIndex || appliedRefreshIndex != refreshIndex;
    appliedResolutionIndex = resolutionIndex;
    appliedRefreshIndex = refreshIndex;
    return changed;
}

void DisplayModeList::RevertCursor()
{
    resolutionIndex = appliedResolutionIndex;
    refreshIndex = appliedRefreshIndex;
}

void DisplayModeList::Print() const
{
    for (const DisplayResolution* resolution : order)
    {
        std::printf("%s", resolution->name.c_str());
        for (const std::string& text : resolution->refreshTexts)
            std::printf(" %s", text.c_str());
        std::printf("\n");
    }
}

const DisplayResolution* DisplayModeList::GetResolution(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < order.size() ? order[static_cast<size_t>(index)]
                                                                   : nullptr;
}

void DisplayModeList::NextResolution()
{
    if (order.empty())
        return;
    resolutionIndex = resolutionIndex + 1 >= static_cast<int>(order.size()) ? 0 : resolutionIndex + 1;
    // The cursor keeps its position in the rate list, not the rate: from the third rate, a move to
    // a size with two rates lands on the first.
    if (static_cast<size_t>(refreshIndex) >= order[static_cast<size_t>(resolutionIndex)]->refreshRates.size())
        refreshIndex = 0;
}

void DisplayModeList::PrevResolution()
{
    if (order.empty())
        return;
    resolutionIndex = resolutionIndex <= 0 ? static_cast<int>(order.size()) - 1 : resolutionIndex - 1;
    if (static_cast<size_t>(refreshIndex) >= order[static_cast<size_t>(resolutionIndex)]->refreshRates.size())
        refreshIndex = 0;
}

void DisplayModeList::NextRefreshRate()
{
    const DisplayResolution* resolution = GetResolution(resolutionIndex);
    if (!resolution || resolution->refreshRates.empty())
        return;
    refreshIndex =
        refreshIndex + 1 >= static_cast<int>(resolution->refreshRates.size()) ? 0 : refreshIndex + 1;
}

void DisplayModeList::PrevRefreshRate()
{
    const DisplayResolution* resolution = GetResolution(resolutionIndex);
    if (!resolution || resolution->refreshRates.empty())
        return;
    refreshIndex =
        refreshIndex <= 0 ? static_cast<int>(resolution->refreshRates.size()) - 1 : refreshIndex - 1;
}

const char* DisplayModeList::GetResolutionName() const
{
    const DisplayResolution* resolution = GetResolution(resolutionIndex);
    // The pointer belongs to the list's own string and is stale after the next Build.
    return resolution ? resolution->name.c_str() : "";
}

const char* DisplayModeList::GetRefreshRateName() const
{
    const DisplayResolution* resolution = GetResolution(resolutionIndex);
    if (!resolution || static_cast<size_t>(refreshIndex) >= resolution->refreshTexts.size())
        return "";
    return resolution->refreshTexts[static_cast<size_t>(refreshIndex)].c_str();
}

} // namespace Vo
