#pragma once

struct lua_State;

namespace Hx
{

// The functions of the script class Input_ that take codes, pad indices or action names:
// each checks what the script passed (a code outside 0..393 or a pad outside 0..3 is a
// script error, a nil action name the empty name) before it reaches the input system.
class ScriptInput
{
public:
    static float GetXPadAxisLX(lua_State* L, double pad);
    static float GetXPadAxisLY(lua_State* L, double pad);
    static float GetXPadAxisRX(lua_State* L, double pad);
    static float GetXPadAxisRY(lua_State* L, double pad);
    static float GetXPadAxisLTrig(lua_State* L, double pad);
    static float GetXPadAxisRTrig(lua_State* L, double pad);
    static void SetXPadRumbleFine(lua_State* L, float value, double pad);
    static void SetXPadRumbleCoarse(lua_State* L, float value, double pad);
    static void PauseRumble(lua_State* L, bool paused, double pad);
    static bool GetKeyState(lua_State* L, double key);
    static bool GetKeyStateTriggered(lua_State* L, double key);
    static bool GetKeyStateReleased(lua_State* L, double key);
    static void BindDigital(lua_State* L, const char* action, double key);
    static void ClearDigitalKey(lua_State* L, double key);
    static void BindAnalog(lua_State* L, const char* action, double negativeKey, double positiveKey,
                           float scale);
    static void ClearAnalogKey(lua_State* L, double key);
    static const char* GetKeyName(lua_State* L, double key);
};

} // namespace Hx
