/*
 * Pins down the exact error texts that scripts get from the engine binding. The tables cover three
 * stages a call can fail in: the type tests on its arguments, the test for a nil self, and the
 * range and nil checks on values of the right type. Every row goes through ErrorOf, and its
 * message is compared after the prefix At. The final test covers operators, where the side on
 * which the vector stands decides the outcome.
 */
#include "tests/scripting/ScriptFixture.h"

#include <string>

namespace
{

// A piece of script that must fail, with the message it must fail with.
struct Case
{
    // One line of Lua, because At contains line number 1.
    const char* code;
    // The text that follows At. Type and range errors end in a line break, while a nil self gives
    // a message without one.
    const char* error;
};

using ScriptErrorsTest = ScriptFixture;

// The binding's own argument tests: the first registration of a name reports.
TEST_F(ScriptErrorsTest, ArgumentTestsReportInTheBindingsWords)
{
    // Argument numbers count the receiver. A colon call reports its first written argument as #2,
    // a dot call such as Window_.GetFullscreen(Vec3()) puts the vector in the receiver's place as
    // #1, and the free function IsEqual starts at #1 with its real first argument. With several
    // wrong arguments the leftmost one is named, as in Vec3:new, where the 1 is reported and not
    // the text after it.
    const Case cases[] = {
        {"Vec3(1, 2, 3):Dot(5)",
         "error in function 'Dot'.\n     argument #2 is 'number'; 'const Vec3' expected.\n"},
        {"Vec3(1, 2, 3):Length(5)",
         "error in function 'Length'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        // Every overload fails: the message is that of overload 1, the empty constructor.
        {"Vec3:new(1, 'x', {})",
         "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"Mtx44:Identity():MultThis({})",
         "error in function 'MultThis'.\n     argument #2 is 'table'; 'number' expected.\n"},
        // A read-only vector is refused where a writable one is needed.
        {"Hx.Input_:Get3DMouseRot():NormalizeThis()",
         "error in function 'NormalizeThis'.\n     argument #1 is 'const Vec3'; 'Vec3' expected.\n"},
        // A class function needs the class table, not the object.
        {"Hx.Input_:GetKeyState('x')",
         "error in function 'GetKeyState'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"Hx.Input_:BindDigital('CarJump', {})",
         "error in function 'BindDigital'.\n     argument #3 is 'table'; 'number' expected.\n"},
        {"Window_.GetFullscreen(Vec3())",
         "error in function 'GetFullscreen'.\n     argument #1 is 'Vec3'; 'Window_' expected.\n"},
        {"IsEqual(Vec3(), 1)",
         "error in function 'IsEqual'.\n     argument #1 is 'Vec3'; 'number' expected.\n"},
    };
    // The row's code is added to a failure, because many of the messages differ in just a few
    // words.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.code), At + c.error) << c.code;
}

TEST_F(ScriptErrorsTest, NilSelfNamesTheEngineFunction)
{
    // tolua's type test lets nil pass for an object, so these calls get as far as the separate
    // check on self. Operators sit in the class table under keys with a leading dot, hence the
    // brackets, while the message uses the C++ operator's name. The index 0 given to getComponent
    // is valid, which leaves self as the one fault.
    const Case cases[] = {
        {"Vec3.Length(nil)", "invalid 'self' in function 'Length'"},
        {"Vec3['.add'](nil)", "invalid 'self' in function 'operator+'"},
        {"Vec4['.Vec3'](nil)", "invalid 'self' in function 'operatorVec3'"},
        {"Vec3['.D3DXVECTOR4'](nil)", "invalid 'self' in function 'operatorD3DXVECTOR4'"},
        {"Mtx33.getComponent(nil, 0)", "invalid 'self' in function 'getComponent'"},
        {"Window_.Minimize(nil)", "invalid 'self' in function 'Minimize'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.code), At + c.error) << c.code;
}

// What scripts pass as indices, codes and texts is checked before it reaches the engine.
TEST_F(ScriptErrorsTest, IndicesCodesAndNilValuesAreScriptErrors)
{
    // Many rows use the first value outside the range: 3 for a Vec3, 16 for a Mtx44, 394 for an
    // input code. Others are negative or far too large. Values such as 1e300 and math.huge appear
    // unchanged in the message, so the check sees the Lua number before it becomes an int;
    // converting one that doesn't fit is undefined in C++. In SetRow and SetColumn the vector
    // comes first, so the index is argument 3. The nil rows are needed because tolua's type tests
    // accept nil for texts and objects.
    const Case cases[] = {
        {"Vec3():getComponent(3)",
         "error in function 'getComponent'.\n     argument #2 is 3; an index from 0 to 2 expected.\n"},
        {"Vec2():setComponent(-1, 5)",
         "error in function 'setComponent'.\n     argument #2 is -1; an index from 0 to 1 expected.\n"},
        {"Vec4():getComponent(math.huge)",
         "error in function 'getComponent'.\n     argument #2 is inf; an index from 0 to 3 expected.\n"},
        {"Mtx44():getComponent(16)",
         "error in function 'getComponent'.\n     argument #2 is 16; an index from 0 to 15 expected.\n"},
        {"Mtx33():setComponent(1e300, 1)",
         "error in function 'setComponent'.\n     argument #2 is 1e+300; an index from 0 to 8 expected.\n"},
        {"Mtx33():RowCol(0, 3)",
         "error in function 'RowCol'.\n     argument #3 is 3; an index from 0 to 2 expected.\n"},
        {"Mtx44():GetColumn(4)",
         "error in function 'GetColumn'.\n     argument #2 is 4; an index from 0 to 3 expected.\n"},
        {"Mtx44():GetColumnVec3(-2)",
         "error in function 'GetColumnVec3'.\n     argument #2 is -2; an index from 0 to 3 expected.\n"},
        {"Mtx33():GetRow(3)",
         "error in function 'GetRow'.\n     argument #2 is 3; an index from 0 to 2 expected.\n"},
        {"Mtx44():SetRow(Vec4(), 4)",
         "error in function 'SetRow'.\n     argument #3 is 4; an index from 0 to 3 expected.\n"},
        {"Mtx33():SetColumn(Vec3(), 7)",
         "error in function 'SetColumn'.\n     argument #3 is 7; an index from 0 to 2 expected.\n"},
        {"Hx.Input_:GetKeyState(394)", "error in function 'GetKeyState'.\n     argument #2 is 394; an input "
                                       "code from 0 to 393 expected.\n"},
        {"Hx.Input_:GetKeyName(-1)",
         "error in function 'GetKeyName'.\n     argument #2 is -1; an input code from 0 to 393 expected.\n"},
        {"Hx.Input_:BindAnalog('CarTurn', 0, 999)",
         "error in function 'BindAnalog'.\n     argument #4 is 999; an input code from 0 to 393 expected.\n"},
        {"Hx.Input_:ClearDigitalKey(2^40)", "error in function 'ClearDigitalKey'.\n     argument #2 is "
                                            "1099511627776; an input code from 0 to 393 expected.\n"},
        {"Hx.Input_:GetXPadAxisLX(4)",
         "error in function 'GetXPadAxisLX'.\n     argument #2 is 4; a pad index from 0 to 3 expected.\n"},
        {"Hx.Input_:SetXPadRumbleFine(0.5, -1)", "error in function 'SetXPadRumbleFine'.\n     argument #3 "
                                                 "is -1; a pad index from 0 to 3 expected.\n"},
        {"openUrl(nil)", "error in function 'openUrl'.\n     argument #1 is nil; a text expected.\n"},
        {"Vec2():SerializeIn(nil, false)",
         "error in function 'SerializeIn'.\n     argument #2 is nil; a data-map value expected.\n"},
        {"Mtx44():SerializeOut(nil, true)",
         "error in function 'SerializeOut'.\n     argument #2 is nil; a data-map value expected.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.code), At + c.error) << c.code;
    // ErrorOf pops each message it reads, so an empty stack shows that the failed calls left
    // nothing behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptErrorsTest, OperatorsLookOnlyAtTheLeftOperand)
{
    // Lua finds no multiplication on the number and turns to the vector's metamethod, still
    // passing the operands in written order. The binding looks at the first one, meets the 2 and
    // raises the error.
    EXPECT_EQ(ErrorOf("local v = 2 * Vec3(1, 2, 3)"),
              At + "Attempt to perform operation on an invalid operand");
    // The same product with the vector on the left works, so scripts have to write the vector
    // first.
    EXPECT_EQ(Eval("Vec3(1, 2, 3) * 2"), "2 4 6");
}

} // namespace
