#pragma once
#include "graphics/DisplayResolution.h"
#include "platform/gfx/Adapter.h"

#include <map>
#include <string>
#include <vector>

namespace Vo
{

// The adapter's modes grouped by resolution (ordered by width, then height), with the
// options menu's browsing cursor and the applied selection the device takes its mode from.
class DisplayModeList
{
public:
    DisplayModeList() = default;
    DisplayModeList(const DisplayModeList&) = delete;
    DisplayModeList& operator=(const DisplayModeList&) = delete;

    // Rebuilds from the display adapter; returns the number of resolutions.
    int Build();
    // Rebuilds from a given desktop mode and mode list, in enumeration order.
    int Build(const Gfx::DisplayMode& desktop, const std::vector<Gfx::DisplayMode>& modes);

    // Selects the mode nearest to `requested` (refresh, height and width differences
    // summed), writes it back into `requested` and sets cursor and applied selection to it.
    // True only for an exact match; false and no change on an empty list.
    bool SelectClosest(Gfx::DisplayMode& requested);
    // The applied selection's mode; the desktop mode while the list is empty.
    Gfx::DisplayMode GetAppliedMode() const;
    // Copies the cursor into the applied selection; true when that changed it.
    bool ApplyCursor();
    // Moves the cursor back to the applied selection.
    void RevertCursor();
    void Print() const;

    void PrevResolution();
    void NextResolution();
    void PrevRefreshRate();
    void NextRefreshRate();
    const char* GetResolutionName() const;
    const char* GetRefreshRateName() const;

    const Gfx::DisplayMode& GetDesktopMode() const { return desktopMode; }
    int GetResolutionCount() const { return static_cast<int>(order.size()); }
    const DisplayResolution* GetResolution(int index) const;

private:
    void Add(const Gfx::DisplayMode& mode);

    std::map<std::string, DisplayResolution> resolutions;
    std::vector<DisplayResolution*> order;
    Gfx::DisplayMode desktopMode;
    int resolutionIndex = 0;
    int refreshIndex = 0;
    int appliedResolutionIndex = 0;
    int appliedRefreshIndex = 0;
};

} // namespace Vo
