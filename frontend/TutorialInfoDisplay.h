#pragma once
#include "gamecore/ITutorialDisplay.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <array>
#include <cstdint>
#include <string>

class Text;

// The tutorial's prompt on the HUD (the level's "Tutorial_Display" object): one text at a time
// near the top of the screen, in the keyboard's or the pad's wording, read by the announcer once
// a case. A case stays up only while something asks for it every frame (the distance checks);
// a free text from a trigger stays for its own time. It fades and grows in and out and pulses,
// over the HUD's plate that its object's child carries.
class TutorialInfoDisplay : public Hx::IUpdateComponent, public Vo::ITutorialDisplay
{
public:
    static constexpr int ComponentId = Hx::CID_TutorialInfoDisplay;
    static constexpr int CaseCount = 7;
    static constexpr uint32_t ShowSound = 0x7B75E3A1;
    static constexpr uint32_t HideSound = 0x7104EC82;

    struct Case
    {
        std::string keyboard;
        std::string pad;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Asks for a case this frame; its announcer lines are queued the first time it is asked.
    void ShowCase(int number);
    void DisplayText(const std::string& text, float seconds, uint32_t eventId) override;
    // Ends a free text and this frame's request; the prompt fades out unless a case is asked
    // for again.
    void Hide() override;
    // Asked for this frame, showing a free text, or not yet faded out.
    bool IsShown() const { return requested || timedText || onScreen; }
    float GetTimedDuration() const { return timedDuration; }
    int GetCurrentCase() const { return currentCase; }
    float GetShownAlpha() const { return shownAlpha; }

    std::array<Case, CaseCount> cases;

private:
    // Stretches the plate behind the laid-out words and fades it with them.
    void PlacePlate(const Text& label);

    bool requested = false;
    int currentCase = -1;
    float shownScale = 0.0f;
    float shownAlpha = 0.0f;
    bool onScreen = false;
    std::array<bool, CaseCount> announced{};
    bool timedText = false;
    float timedDuration = 0.0f;
    float timedElapsed = 0.0f;
    bool caseReported = false;
};
