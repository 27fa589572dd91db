#include "levels/HoldToSkip.h"

#include "hexmoor/input/Input_.h"

namespace Vo
{

namespace
{

constexpr int SkipCodes[] = {89, 278}; // Y, pad 1 Y
// Esc, Space, Shift, right Shift, Caps Lock, Tab, the key left of 1, Ctrl, Backspace, Delete,
// Alt, F, Q, E, Z, X, C, quote, backslash, the brackets, right Alt, keypad separator, period,
// comma, L, P, 1 to 9, 0, W, A, S, D, the arrows, and pad 1's Back, Start, A, X, B, triggers,
// shoulders and d-pad.
constexpr int ButtonCodes[] = {27,  32,  16,  161, 20,  9,   192, 17,  8,   46,  18,  70,  81, 69, 90,
                               88,  67,  222, 220, 221, 219, 165, 108, 190, 188, 76,  80,  49, 50, 51,
                               52,  53,  54,  55,  56,  57,  48,  87,  65,  83,  68,  38,  40, 37, 39,
                               270, 269, 275, 277, 276, 288, 287, 273, 274, 266, 267, 268, 265};

} // namespace

void HoldToSkip::Bind()
{
    for (int code : SkipCodes)
        bindings.BindDigital("SkipIntro", code);
    for (int code : ButtonCodes)
        bindings.BindDigital("ButtonPressed", code);
}

void HoldToSkip::Reset()
{
    armed = false;
    holdTime = 0.0f;
}

bool HoldToSkip::Update(float dt)
{
    return Update(dt, Hx::Input_::GetDigital("SkipIntro"), Hx::Input_::GetDigital("ButtonPressed"));
}

bool HoldToSkip::Update(float dt, bool skipDown, bool buttonDown)
{
    if (!skipDown && !buttonDown)
    {
        holdTime = 0.0f;
        return false;
    }
    if (!armed)
    {
        armed = true;
        holdTime = 0.0f;
        return false;
    }
    if (!skipDown)
    {
        holdTime = 0.0f;
        return false;
    }
    holdTime += dt;
    return holdTime > HoldSeconds;
}

} // namespace Vo
