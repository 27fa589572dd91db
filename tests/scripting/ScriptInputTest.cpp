/*
 * Exercises the input class as scripts see it. The tests feed raw events to the static handlers of
 * Input_, call Update so that key and mouse changes count as one step, and then read states and
 * actions through Eval. The last test compares the module's constants with the engine's key table
 * and with the source of the generated binding, by value, by number and by order.
 */
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "tests/scripting/InputScriptFixture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

using ScriptInputTest = InputScriptFixture;

TEST_F(ScriptInputTest, ModuleAndClass)
{
    // The class can be reached through either name of the module but is not a global, hence the
    // nil at the end.
    EXPECT_EQ(Eval("rawequal(Hexmoor, Hx), rawequal(Hexmoor.Input_, Hx.Input_), Input_"), "true, true, nil");
    // Two calls give the same userdata, so scripts may compare instances directly.
    EXPECT_EQ(Eval("rawequal(Hx.Input_:GetInstance(), Hx.Input_:GetInstance()), "
                   "tolua.type(Hx.Input_:GetInstance())"),
              "true, Hx::Input_");
    // Class functions take the class table; the instance does not pass.
    EXPECT_EQ(ErrorOf("local input = Hx.Input_:GetInstance() input:GetKeyState(Hx.key_A)"),
              "[string \"test\"]:1: error in function 'GetKeyState'.\n"
              "     argument #1 is 'Hx::Input_'; 'Hx::Input_' expected.\n");
    // Code 0 has a text of its own, so a script can print the result of a key query without
    // testing for it first.
    EXPECT_EQ(Eval("Hx.Input_:GetKeyName(Hx.key_SPACE), Hx.Input_:GetKeyName(0)"),
              "key_SPACE, No Key Pressed");
}

TEST_F(ScriptInputTest, KeysNeedDevKeysActionsDoNot)
{
    // The action is bound before the switch is turned off; the switch then hides raw key queries
    // and leaves actions working.
    ASSERT_EQ(ErrorOf("Hx.Input_:BindDigital('Jump', Hx.key_SPACE) Hx.Input_:SetDevKeysEnabled(false)"), "");
    Input_::HandleKey(key_SPACE, true);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetKeyState(Hx.key_SPACE), Hx.Input_:GetDigital('Jump'), "
                   "Hx.Input_:GetDigitalTriggered('Jump'), Hx.Input_:GetDevKeysEnabled()"),
              "false, true, true, false");
    // No Update follows, and the key still counts as triggered. The press was recorded while the
    // switch was off, and the switch acts when a script asks.
    ASSERT_EQ(ErrorOf("Hx.Input_:SetDevKeysEnabled(true)"), "");
    EXPECT_EQ(Eval("Hx.Input_:GetKeyState(Hx.key_SPACE), Hx.Input_:GetKeyStateTriggered(Hx.key_SPACE), "
                   "Hx.Input_:GetFirstPressedKey()"),
              "true, true, 32");
    // The release needs its own Update; in that step both the key and the action report it.
    Input_::HandleKey(key_SPACE, false);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetKeyStateReleased(Hx.key_SPACE), Hx.Input_:GetDigitalReleased('Jump'), "
                   "Hx.Input_:GetFirstReleasedKey()"),
              "true, true, 32");

    // Removing the binding by key leaves 'Jump' with nothing to drive it, so the press below no
    // longer reaches the action.
    ASSERT_EQ(ErrorOf("Hx.Input_:ClearDigitalKey(Hx.key_SPACE)"), "");
    Input_::HandleKey(key_SPACE, true);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetDigital('Jump')"), "false");
}

TEST_F(ScriptInputTest, AnalogActions)
{
    // Only a name: both keys 0 and scale 1, a binding that never moves.
    ASSERT_EQ(ErrorOf("Hx.Input_:BindAnalog('Idle') "
                      "Hx.Input_:BindAnalog('Steer', Hx.key_A, Hx.key_D, 2) "
                      "Hx.Input_:BindAnalog(nil, Hx.key_A, Hx.key_D)"),
              "");
    // The first key of an analog binding pulls towards the negative side. With A held, 'Steer'
    // gives -1 times its scale 2, which is -2, while the binding without a scale gives -1.
    Input_::HandleKey(key_A, true);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetAnalog('Steer'), Hx.Input_:GetAnalog('Idle'), Hx.Input_:GetAnalog('')"),
              "-2, 0, -1");
    // Both keys are now down and cancel out: -2 plus 2 is 0.
    Input_::HandleKey(key_D, true);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetAnalog('Steer')"), "0");
    // Clearing by one key removes the whole binding. A is still held, so a 'Steer' that had lost
    // just D would read -2 below and not 0.
    ASSERT_EQ(ErrorOf("Hx.Input_:ClearAnalogKey(Hx.key_D) Hx.Input_:ClearAnalog('')"), "");
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetAnalog('Steer'), Hx.Input_:GetAnalog('')"), "0, 0");
}

TEST_F(ScriptInputTest, PadsMouseAndTheLiveThreeDMouse)
{
    // The pad index may be left out, as in the first call; an untouched pad and mouse read as
    // zero.
    EXPECT_EQ(Eval("Hx.Input_:GetXPadAxisLX(), Hx.Input_:GetXPadAxisRTrig(3), Hx.Input_:GetMouseDeltaX()"),
              "0, 0, 0");
    EXPECT_EQ(ErrorOf("Hx.Input_:SetXPadRumbleCoarse(1) Hx.Input_:PauseRumble(true, 2)"), "");
    // Read from pad 2 itself, which shows that the second argument of PauseRumble picks the pad.
    EXPECT_TRUE(Input_::GetPad(2)->rumblePaused);
    Input_::HandleMouseMotion(5, -3);
    Update();
    EXPECT_EQ(Eval("Hx.Input_:GetMouseDeltaX(), Hx.Input_:GetMouseDeltaY()"), "5, -3");

    // The 3D mouse vectors are the input system's own: a value kept by a script follows.
    ASSERT_EQ(ErrorOf("rotation = Hx.Input_:Get3DMouseRot() translation = Hx.Input_:Get3DMouseTrans()"), "");
    // Both vectors were fetched before this report and no Update follows it, so the change seen
    // below reaches the script through the values it already holds.
    const uint8_t report[7] = {1, 200, 0, 0, 0, 0, 0};
    Input_::Handle3DMouseReport(report, sizeof report);
    EXPECT_EQ(Eval("translation, rotation:Length()"), "0.5 0 0, 0");
}

// One entry per line of the engine's key table. The macro HX_INPUT_KEY turns each included line
// into a name and a value and drops its display text and record, so the list follows the table's
// own order.
struct TableConstant
{
    const char* name;
    // Several names may share a value, as key_HANGUL and key_KANA do, so a value does not identify
    // an entry.
    int value;
};

// The engine's table of input codes, values as it writes them.
const TableConstant Table[] = {
#define HX_INPUT_KEY(name, value, display, record) {#name, value},
#include "hexmoor/input/InputKeyTable.h"
#undef HX_INPUT_KEY
};

// The constants of module Hx are the engine's input codes, all 307 in the table's order.
TEST_F(ScriptInputTest, AllInputConstants)
{
    ASSERT_EQ(std::size(Table), 307u);
    // Names are collected and not values, because aliases would make a count of values come out
    // too low.
    std::set<std::string> names;
    for (const TableConstant& constant : Table)
    {
        names.insert(constant.name);
        lua_getglobal(L, "Hx");
        lua_getfield(L, -1, constant.name);
        // lua_tonumber gives 0 for a missing field, so without this check an absent constant whose
        // value is 0 would pass.
        EXPECT_TRUE(lua_isnumber(L, -1)) << constant.name;
        EXPECT_EQ(lua_tonumber(L, -1), constant.value) << constant.name;
        // Takes off both the field and the module table, which keeps the stack level over the
        // whole loop.
        lua_pop(L, 2);
    }
    EXPECT_EQ(names.size(), 307u);
    EXPECT_EQ(
        Eval("Hx.key_ACCEPT, Hx.key_HANGUL == Hx.key_KANA, Hx.key_KANJI == Hx.key_HANJA, Hexmoor.key_LAST"),
        "30, true, true, 255");
    // The pads' codes lie one fixed offset apart, so a control on pad 2 is the pad 1 code plus
    // xpad_OFFSET, 289 here.
    EXPECT_EQ(Eval("Hx.xpad2_DPAD_U, Hx.xpad1_DPAD_U + Hx.xpad_OFFSET, Hx.xpad4_LAST, Hx.mouse_LAST"),
              "289, 289, 360, 264");
    // The buffer size is the highest code plus one, 393 + 1 = 394, so any code can serve as an
    // index into it.
    EXPECT_EQ(Eval("Hx.mouse3d_TRANS_Z_N, Hx.INPUT_KEY_BUFFER_SIZE"), "393, 394");

    // Nothing else in the module but the input class.
    EXPECT_EQ(Eval("(function() local n = 0 for name in pairs(Hx) do n = n + 1 end return n end)()"), "308");

    // Registration order, as the generated binding enters them.
    std::ifstream binding(TARVIC_ENGINE_BINDING);
    ASSERT_TRUE(binding) << TARVIC_ENGINE_BINDING;
    // The text has to be a named string that outlives the loop below, since the regex iterator
    // points into it and its matches do too.
    const std::string text{std::istreambuf_iterator<char>(binding), std::istreambuf_iterator<char>()};
    // Captures the quoted name, the second argument of each tolua_constant call, as group 1.
    const std::regex constant("tolua_constant\\(tolua_S,\"(\\w+)\"");
    std::vector<std::string> registered;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator();
         ++it)
        registered.push_back((*it)[1]);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(registered.size(), std::size(Table));
    for (size_t i = 0; i < registered.size(); ++i)
        EXPECT_EQ(registered[i], Table[i].name) << i;
}

} // namespace
