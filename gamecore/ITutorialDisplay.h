#pragma once
#include <cstdint>
#include <string>

namespace Vo
{

// What the tutorial's triggers ask of its prompt on the HUD (component 55 on the object
// "Tutorial_Display"). The prompt belongs to the front end, a library above the triggers; it
// implements this face.
class ITutorialDisplay
{
public:
    virtual ~ITutorialDisplay() = default;

    // Shows the text for that many seconds and has the announcer speak the phrase's event; an
    // empty text keeps the text shown before.
    virtual void DisplayText(const std::string& text, float seconds, uint32_t eventId) = 0;
    virtual void Hide() = 0;
};

} // namespace Vo
