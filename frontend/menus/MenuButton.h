#pragma once
#include "hexmoor/math/Vec2.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Hx
{
class GameObject;
}

// Turns an object with a Text and a RenderMesh into a menu item: places and sizes it on the
// screen (in units of the window height, by its snap modes), keeps its four navigation links,
// its kind, value and action code, and drives its look through the mesh's instance colours.
// The menu manager, not the component manager, updates the active ones.
class MenuButton : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_MenuButton;

    enum Kind : int
    {
        KindButton = 0,
        KindToggle = 1,
        KindSlider = 2,
        KindLabel = 3,
    };

    // Neighbour indices, the menu directions.
    enum Direction : int
    {
        Left = 0,
        Right = 1,
        Down = 2,
        Up = 3,
    };

    ~MenuButton() override;

    // The object's button, or null for no object or one without a button.
    static MenuButton* Of(Hx::GameObject* object);

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override { VDeactivate(); }
    void VOnAwake() override { VActivate(); }
    void VUpdate(float dt);

    // On (1.0) when it was off; the new state.
    bool ToggleValue();
    // Whether the cursor (client pixels, y down) lies inside the item.
    bool HitTest(const Hx::Vec2& cursor);
    void Focus();
    void Press();
    // Clamped to 0..1; moves the knob and queues the button's action with the manager.
    void SetSliderValue(float newValue);
    void FollowMouse(const Hx::Vec2& cursor);
    void MakeSlider(float start);
    void SetAlpha(float alpha);

    Hx::Vec2 scale;
    Hx::Vec2 offset;
    int snapModeX = 0;
    int snapModeY = 0;
    Hx::GameObjectHandle anchorX;
    Hx::GameObjectHandle anchorY;
    Hx::GameObjectHandle neighbours[4];
    int lastFrame = -1;
    float highlight = 0.0f;
    float value = 0.0f;
    float sliderValue = 0.0f;
    int action = 0;
    int kind = KindButton;
    Hx::GameObjectHandle knob;
    bool focusSoundPlayed = false;
    // An item whose action is not available (its level is not registered): greyed, never
    // focused, pressed or activated.
    bool disabled = false;

private:
    void Layout();
    void LayoutAxis(int axis, int mode, const Hx::GameObjectHandle& anchor, float windowSize, float height);
    void UpdateLook();
};
