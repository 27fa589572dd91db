#pragma once
#include "gamecore/ITutorialDisplay.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <string>

// The tutorial's prompt on the HUD (the car's "Tutorial_Display" object): shows a text for a
// while and has the announcer speak its phrase. Stands in for the front end's display: its
// text is its object's Text, drawn while shown.
class TutorialInfoDisplay : public Hx::IUpdateComponent, public Vo::ITutorialDisplay
{
public:
    static constexpr int ComponentId = Hx::CID_TutorialInfoDisplay;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override;

    void DisplayText(const std::string& text, float seconds, uint32_t eventId) override;
    // Clears both shown flags.
    void Hide() override;
    bool IsShown() const { return shown || shownOnHud; }

    bool shown = false;
    bool shownOnHud = false;
    float duration = 0.0f;
    float timer = 0.0f;

private:
    void ShowText(bool visible);
};
