#pragma once
#include <string>

namespace Vo
{

// What the race levels ask of the heads-up display (component 89 on the object "hud_main"):
// its texts and when it shows. The HUD belongs to the front end, a library above the levels;
// it implements this face.
class IRaceHud
{
public:
    enum Element : int
    {
        ElementSpeedUnit = 0,
        ElementScoreLabel = 1,
        ElementScore = 2,
        ElementSpeed = 3,
        ElementTimer = 4,
        ElementWarning = 5,
        ElementCount = 6,
    };

    virtual ~IRaceHud() = default;

    // The HUD on the object "hud_main", or null.
    static IRaceHud* Find();

    // An index outside 0..5 changes nothing.
    virtual void SetElementText(int index, const std::string& text) = 0;
    virtual void SetElementVisible(int index, bool visible) = 0;
    virtual void SetHudVisible(bool show) = 0;
    // Whether the race timer is among the texts that show and hide with the HUD.
    virtual void SetTimerGroupShown(bool shown) = 0;
};

} // namespace Vo
