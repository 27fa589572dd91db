#pragma once
#include "hexmoor/math/Vec2.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/HoldToSkip.h"
#include "levels/SceneLevel.h"

// The credits picture scrolled up the screen over the city sky to the credits' music, then the
// main menu. Up and Down (W and S, the pad's sticks) speed it up or run it back, never further
// back than its start; holding Y skips it.
class CreditsLevel : public Vo::SceneLevel
{
public:
    static constexpr const char* PictureName = "Credits";
    // Pixels a second.
    static constexpr float ScrollSpeed = 50.0f;
    // Pixels a frame at full "Credits_UpDown", whatever the frame's length.
    static constexpr float UpDownStep = 10.0f;

    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    // The factor that fits a picture of that size into a width x height screen; 0 for a
    // picture of no size.
    static float FitScale(const Hx::Vec2& size, float width, float height);

    const Hx::Vec2& GetCreditsSize() const { return creditsSize; }
    const Vo::HoldToSkip& GetSkip() const { return skip; }

private:
    Hx::Vec2 creditsSize;
    Hx::GameObjectHandle skipHint;
    Vo::HoldToSkip skip;
};
