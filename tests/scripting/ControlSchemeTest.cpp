/*
 * Runs control scheme scripts in the fixture's Lua state and checks that raw input comes out as
 * the right value of a named action. Both tests keep one order: execute the scheme, change the
 * input, call Update for one frame, then read the action by name. The keyboard test walks a table
 * and injects key events straight into the input system. The pad test goes through SDL with a
 * virtual controller, and keeps its controls held while the scheme is swapped.
 */
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "platform/GamePads.h"
#include "tests/scripting/InputScriptFixture.h"

#include <SDL.h>

namespace
{

using namespace Hx;

constexpr const char* RollStick = "ControlScheme_TriggerPedals_RollStick.lua";
constexpr const char* RollMode = "ControlScheme_TriggerPedals_RollMode.lua";
constexpr const char* ObjectViewer = "ControlScheme_ObjectViewer.lua";

using ControlSchemeTest = InputScriptFixture;

// The car's actions by keyboard: each scheme binds them, and the actions follow the keys.
TEST_F(ControlSchemeTest, KeyboardDrivesTheCarActions)
{
    // One row holds one key and reads one action. The same action can appear once per kind of
    // read, since the two may differ: under RollMode, key_Q gives CarRollMode 1 as a digital read
    // but 0 as an analog one.
    struct Case
    {
        const char* scheme;
        int key;
        const char* action;
        bool analog;
        float expected;
    };
    const Case cases[] = {
        {RollStick, key_W, "CarGas", false, 1},
        {RollStick, key_UP, "CarGas", true, 1},
        {RollStick, key_S, "CarBrake", true, 1},
        {RollStick, key_DOWN, "CarBrake", false, 1},
        // A positive turn steers left: the car's wheel angle turns its nose to the left.
        {RollStick, key_A, "CarTurn", true, 1},
        {RollStick, key_RIGHT, "CarTurn", true, -1},
        {RollStick, key_UP, "CarPitch", true, 1},
        {RollStick, key_Q, "CarRollMode", false, 1},
        {RollStick, key_SHIFT, "CarBoost", false, 1},
        {RollStick, key_SPACE, "CarJump", false, 1},
        {RollStick, key_E, "CarWings", false, 1},
        {RollStick, key_R, "CarResetSoft", false, 1},
        // The far-from-track hint says "Press T to Reset" on the keyboard.
        {RollStick, key_T, "CarResetSoft", false, 1},
        {RollMode, key_T, "CarResetSoft", false, 1},
        {RollStick, key_BACK, "CarResetHard", false, 1},
        {RollStick, key_H, "CarHorn", false, 1},
        {RollStick, key_C, "CamCenter", false, 1},
        {RollStick, key_V, "SwitchCarCam", false, 1},
        {RollStick, key_L, "CamTurnX", true, 1},
        {RollStick, key_K, "CamTurnY", true, -1},
        {RollMode, key_W, "CarGas", true, 1},
        {RollMode, key_D, "CarTurn", true, -1},
        {RollMode, key_Q, "CarRollMode", false, 1},
        {RollMode, key_Q, "CarRollMode", true, 0},
        {RollMode, key_SPACE, "CarJump", false, 1},
        {RollMode, key_J, "CamTurnX", true, -1},
        {ObjectViewer, key_D, "CamMoveX", true, 1},
        {ObjectViewer, key_W, "CamMoveY", true, -1},
        {ObjectViewer, key_Q, "CamMoveZ", true, 1},
        {ObjectViewer, key_PAGEUP, "CamMoveZ", true, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LuaState::executeFile(c.scheme)) << c.scheme;
        // This frame runs with the key still up, so the reading after it shows that the action
        // rests at zero under the new scheme.
        Update();
        // Mixing the two reads in one conditional makes a digital result a float, 1 or 0, so one
        // expected column serves both kinds.
        const float before = c.analog ? Input_::GetAnalog(c.action) : Input_::GetDigital(c.action);
        Input_::HandleKey(c.key, true);
        Update();
        const float held = c.analog ? Input_::GetAnalog(c.action) : Input_::GetDigital(c.action);
        Input_::HandleKey(c.key, false);
        // The release needs a frame of its own before the next row. The first two rows both read
        // CarGas, and a W still held would spoil the resting value of the key_UP row.
        Update();
        EXPECT_EQ(before, 0.0f) << c.scheme << " " << c.action;
        EXPECT_EQ(held, c.expected) << c.scheme << " " << c.action << " key " << c.key;
    }
}

// The pad: triggers as pedals, sticks for steering, roll and the camera.
TEST_F(ControlSchemeTest, PadDrivesTheCarActions)
{
    // SDL drops joystick input while the application has no focused window unless this hint is
    // set.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The axis and button counts come from the controller enumerations, so their constants can
    // index the raw joystick below.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Input_::DetectXPads();
    SDL_Joystick* pad = SDL_JoystickOpen(device);

    ASSERT_TRUE(LuaState::executeFile(RollStick));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    Update();
    EXPECT_FLOAT_EQ(Input_::GetAnalog("CarGas"), 1.0f);
    EXPECT_TRUE(Input_::GetDigital("CarGas"));
    EXPECT_FALSE(Input_::GetDigital("CarBrake"));
    EXPECT_GT(Input_::GetAnalog("CarTurn"), 0.99f); // the stick full left
    EXPECT_GT(Input_::GetAnalog("CarRollX"), 0.99f);
    EXPECT_GT(Input_::GetAnalog("CarRollMode"), 0.01f); // stick roll mode
    EXPECT_EQ(Input_::GetAnalog("CamTurnX"), 0.0f);
    EXPECT_TRUE(Input_::GetDigitalTriggered("CarJump"));

    // The advanced scheme gives the right stick to the camera.
    ASSERT_TRUE(LuaState::executeFile(RollMode));
    // The pad has not been touched since the first scheme, so the same right stick deflection now
    // has to turn the camera and leave both roll actions at zero.
    Update();
    EXPECT_GT(Input_::GetAnalog("CamTurnX"), 0.99f);
    EXPECT_EQ(Input_::GetAnalog("CarRollMode"), 0.0f);
    EXPECT_EQ(Input_::GetAnalog("CarRollX"), 0.0f);

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    Platform::GamePads::CloseAll();
}

} // namespace
