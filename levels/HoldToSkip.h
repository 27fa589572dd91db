#pragma once
#include "hexmoor/input/InputBindingSet.h"

namespace Vo
{

// The cinematic scenes' skip: the first press of a bound key only arms it; holding "SkipIntro"
// (Y, or the pad's Y) for more than 1.5 s after that skips. Any other bound key held alone
// starts the hold again.
class HoldToSkip
{
public:
    static constexpr float HoldSeconds = 1.5f;

    // Binds "SkipIntro" and "ButtonPressed"; the bindings stay until Unbind.
    void Bind();
    void Unbind() { bindings.UnbindAll(); }
    // Not armed, nothing held: at each scene's transition in.
    void Reset();
    // One frame, before the scene's own steps; true when the scene is to be skipped.
    bool Update(float dt);
    bool Update(float dt, bool skipDown, bool buttonDown);

    bool IsArmed() const { return armed; }
    float GetHoldTime() const { return holdTime; }

private:
    Hx::InputBindingSet bindings;
    bool armed = false;
    float holdTime = 0.0f;
};

} // namespace Vo
