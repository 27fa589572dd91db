#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "tests/scripting/InputScriptFixture.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Hx;

constexpr const char* CarSchemes[] = {"ControlScheme_TriggerPedals_RollStick.lua",
                                      "ControlScheme_TriggerPedals_RollMode.lua"};

struct ActionRead
{
    const char* name;
    bool analog;
};

// Every action the car logic and the chase camera read, the way they read it: a name read
// both ways is two actions.
constexpr ActionRead CarAndCameraActions[] = {
    {"CarGas", true},    {"CarGas", false},       {"CarBrake", true},      {"CarBrake", false},
    {"CarTurn", true},   {"CarRollMode", true},   {"CarRollMode", false},  {"CarPitch", true},
    {"CarRollX", true},  {"CarRollY", true},      {"CarBoost", false},     {"CarJump", false},
    {"CarWings", false}, {"CarResetSoft", false}, {"CarResetHard", false}, {"CarHorn", false},
    {"CarMove", true},   {"CamCenter", false},    {"SwitchCarCam", false}, {"CamTurnX", true},
    {"CamTurnY", true},
};

bool Responds(const ActionRead& action)
{
    return action.analog ? Input_::GetAnalog(action.name) != 0.0f : Input_::GetDigital(action.name);
}

using ControlSchemeCoverageTest = InputScriptFixture;

// Each car scheme gives every one of those actions a key and a control of the first pad: one
// input at a time (every key, every button and stick direction of the pad) is replayed, and
// the actions that answer are noted.
TEST_F(ControlSchemeCoverageTest, EveryCarAndCameraActionHasAKeyAndAPadControl)
{
    std::vector<std::pair<std::string, bool>> inputs; // the token, and whether it is the pad's
    for (int code = 1; code <= key_LAST; ++code)
        inputs.emplace_back(GetInputKeyName(code), false);
    for (int code = xpad1_DPAD_U; code <= xpad1_LAST; ++code)
        inputs.emplace_back(GetInputKeyName(code), true);
    for (const char* axis : {"LX", "LY", "RX", "RY", "LT", "RT"})
        for (const char* value : {"1", "-1"})
            if (std::string(value) == "1" || axis[1] != 'T')
                inputs.emplace_back(std::string("xpad1_") + axis + "=" + value, true);
    std::string text;
    for (size_t i = 0; i < inputs.size(); ++i)
        text += std::to_string(2 * i + 1) + " " + inputs[i].first + "\n" + std::to_string(2 * i + 2) + "\n";
    InputRecording oneAtATime;
    std::string error;
    ASSERT_TRUE(oneAtATime.Parse(text, "inputs", error)) << error;

    for (const char* scheme : CarSchemes)
    {
        ASSERT_TRUE(LuaState::executeFile(scheme)) << scheme;
        Input_::SetReplay(&oneAtATime);
        std::set<std::pair<std::string, bool>> byKey, byPad;
        for (const auto& [token, pad] : inputs)
        {
            Update();
            for (const ActionRead& action : CarAndCameraActions)
                if (Responds(action))
                    (pad ? byPad : byKey).emplace(action.name, action.analog);
            Update();
        }
        Input_::SetReplay(nullptr);
        for (const ActionRead& action : CarAndCameraActions)
        {
            const std::pair<std::string, bool> read(action.name, action.analog);
            const char* kind = action.analog ? " (analog)" : " (digital)";
            EXPECT_TRUE(byKey.count(read)) << scheme << ": no key for " << action.name << kind;
            EXPECT_TRUE(byPad.count(read)) << scheme << ": no pad control for " << action.name << kind;
        }
    }
}

// The direct roll controls: left is negative, and pitching up on the roll stick's Y reads
// negative (the car negates it into pitch), as the steering and pitch keys do.
TEST_F(ControlSchemeCoverageTest, DirectRollControlsKeepTheSteeringAndPitchDirections)
{
    const struct
    {
        const char* scheme;
        const char* input;
        const char* action;
        float expected;
    } cases[] = {
        {CarSchemes[0], "key_Z", "CarRollX", -1},        {CarSchemes[0], "key_X", "CarRollX", 1},
        {CarSchemes[0], "key_Z", "CarRollMode", -1},     {CarSchemes[0], "key_W", "CarRollY", -1},
        {CarSchemes[0], "key_W", "CarRollMode", 0},      {CarSchemes[0], "key_S", "CarMove", -1},
        {CarSchemes[1], "key_X", "CarRollX", 1},         {CarSchemes[1], "xpad1_DPAD_L", "CarRollX", -1},
        {CarSchemes[1], "xpad1_DPAD_U", "CarRollY", -1}, {CarSchemes[1], "xpad1_DPAD_R", "CarRollMode", 1},
        {CarSchemes[1], "key_UP", "CarRollMode", 0},     {CarSchemes[1], "xpad1_RX=1", "CarRollX", 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(LuaState::executeFile(c.scheme));
        InputRecording held;
        std::string error;
        ASSERT_TRUE(held.Parse(std::string("1 ") + c.input, "held", error)) << error;
        Input_::SetReplay(&held);
        Update();
        EXPECT_EQ(Input_::GetAnalog(c.action), c.expected) << c.scheme << " " << c.input << " " << c.action;
        Input_::SetReplay(nullptr);
    }
}

} // namespace
