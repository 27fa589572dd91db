/*
 * Stands between the script's input calls and Input_. Codes and pad indices arrive as the doubles
 * Lua holds and become ints only through ScriptArguments::InputCode or PadIndex, which get the
 * function name and argument position for the error they raise. What passes the check goes
 * straight on to the Input_ function of the same name; nothing is kept here.
 */
#include "scripting/bindings/ScriptInput.h"

#include "hexmoor/input/Input_.h"
#include "scripting/ScriptArguments.h"

namespace Hx
{

// Argument 1 of every class function is the class table: the script's first value is #2.

float ScriptInput::GetXPadAxisLX(lua_State* L, double pad)
{
    return Input_::GetXPadAxisLX(ScriptArguments::PadIndex(L, "GetXPadAxisLX", 2, pad));
}

float ScriptInput::GetXPadAxisLY(lua_State* L, double pad)
{
    return Input_::GetXPadAxisLY(ScriptArguments::PadIndex(L, "GetXPadAxisLY", 2, pad));
}

float ScriptInput::GetXPadAxisRX(lua_State* L, double pad)
{
    return Input_::GetXPadAxisRX(ScriptArguments::PadIndex(L, "GetXPadAxisRX", 2, pad));
}

float ScriptInput::GetXPadAxisRY(lua_State* L, double pad)
{
    return Input_::GetXPadAxisRY(ScriptArguments::PadIndex(L, "GetXPadAxisRY", 2, pad));
}

float ScriptInput::GetXPadAxisLTrig(lua_State* L, double pad)
{
    return Input_::GetXPadAxisLTrig(ScriptArguments::PadIndex(L, "GetXPadAxisLTrig", 2, pad));
}

float ScriptInput::GetXPadAxisRTrig(lua_State* L, double pad)
{
    return Input_::GetXPadAxisRTrig(ScriptArguments::PadIndex(L, "GetXPadAxisRTrig", 2, pad));
}

void ScriptInput::SetXPadRumbleFine(lua_State* L, float value, double pad)
{
    // The rumble value is argument #2, so the pad is #3 here, unlike in the axis functions above.
    Input_::SetXPadRumbleFine(value, ScriptArguments::PadIndex(L, "SetXPadRumbleFine", 3, pad));
}

void ScriptInput::SetXPadRumbleCoarse(lua_State* L, float value, double pad)
{
    Input_::SetXPadRumbleCoarse(value, ScriptArguments::PadIndex(L, "SetXPadRumbleCoarse", 3, pad));
}

void ScriptInput::PauseRumble(lua_State* L, bool paused, double pad)
{
    Input_::PauseRumble(paused, ScriptArguments::PadIndex(L, "PauseRumble", 3, pad));
}

bool ScriptInput::GetKeyState(lua_State* L, double key)
{
    return Input_::GetKeyState(ScriptArguments::InputCode(L, "GetKeyState", 2, key));
}

bool ScriptInput::GetKeyStateTriggered(lua_State* L, double key)
{
    return Input_::GetKeyStateTriggered(ScriptArguments::InputCode(L, "GetKeyStateTriggered", 2, key));
}

bool ScriptInput::GetKeyStateReleased(lua_State* L, double key)
{
    return Input_::GetKeyStateReleased(ScriptArguments::InputCode(L, "GetKeyStateReleased", 2, key));
}

void ScriptInput::BindDigital(lua_State* L, const char* action, double key)
{
    // The key is checked before Input_ is called, so a bad code raises its error with no binding
    // made.
    const int code = ScriptArguments::InputCode(L, "BindDigital", 3, key);
    // A nil action arrives as a null pointer and is bound under the empty name.
    Input_::BindDigital(action ? action : "", code);
}

void ScriptInput::ClearDigitalKey(lua_State* L, double key)
{
    Input_::ClearDigitalKey(ScriptArguments::InputCode(L, "ClearDigitalKey", 2, key));
}

void ScriptInput::BindAnalog(lua_State* L, const char* action, double negativeKey, double positiveKey,
                             float scale)
{
    // Separate statements fix the order of the checks: with two bad keys, the error names argument
    // 3. Inside the call below, C++ would leave the order of the two checks open.
    const int negative = ScriptArguments::InputCode(L, "BindAnalog", 3, negativeKey);
    const int positive = ScriptArguments::InputCode(L, "BindAnalog", 4, positiveKey);
    // Both codes have passed by now, so a bad positive key does not leave a half-made binding.
    Input_::BindAnalog(action ? action : "", negative, positive, scale);
}

void ScriptInput::ClearAnalogKey(lua_State* L, double key)
{
    Input_::ClearAnalogKey(ScriptArguments::InputCode(L, "ClearAnalogKey", 2, key));
}

const char* ScriptInput::GetKeyName(lua_State* L, double key)
{
    return Input_::GetKeyName(ScriptArguments::InputCode(L, "GetKeyName", 2, key));
}

} // namespace Hx
