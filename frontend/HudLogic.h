#pragma once
#include "gamecore/IRaceHud.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// The race's heads-up display on its HUD object ("hud_main"), which fills the window and is
// tinted by the car's heat: the heat gauge, flame and heat lines driven by the heat, and six
// texts (speed unit, score label, score, speed, race time and a timed warning). Its child
// objects stand in units of the window width, so the layout keeps its shape at any size. The
// car's warnings arrive as events.
class HudLogic : public Hx::IUpdateComponent, public Vo::IRaceHud
{
public:
    static constexpr int ComponentId = Hx::CID_HudLogic;

    ~HudLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // The HUD component of the object "hud_main", or null.
    static HudLogic* Find();

    void SetElementText(int index, const std::string& text) override;
    void ShowWarning(const std::string& text, float seconds);
    void SetElementVisible(int index, bool visible) override;
    // The HUD object, gauge, flame and heat lines, and the texts of the groups that belong to
    // the HUD; hiding also hides the car's wrong-way sign, which the car shows again itself.
    void SetHudVisible(bool show) override;
    // Without the race time the frame loses its middle panel too.
    void SetTimerGroupShown(bool shown) override;

    Hx::GameObjectHandle heatGauge;
    Hx::GameObjectHandle heatLines;
    Hx::GameObjectHandle flame;
    Hx::GameObjectHandle elements[ElementCount];
    // Which texts belong to the HUD: score (1, 2), timer (4) and speed (0, 3).
    bool scoreGroupShown = true;
    bool timerGroupShown = true;
    bool speedGroupShown = true;
    float warningTime = -1.0f;

private:
    void UpdateHeatTint(float heatShare, float boostForce, float heatMultiplier);
    void ShowFrame(bool timed);

    // Whether the frame's picture has the race time's panel.
    bool frameTimed = true;
};
