/*
 * Turns script numbers and texts into checked arguments, or raises a Lua error naming the function
 * and argument. Index, InputCode and PadIndex share CheckedIndex and differ only in the count and
 * the wording; it and Text both report through Fail.
 */
#include "scripting/ScriptArguments.h"

#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/math/ScalarMath.h"

#include <lua.hpp>

namespace Hx
{
namespace
{

int CheckedIndex(lua_State* L, const char* function, int argument, double number, int count, const char* what)
{
    int index = 0;
    // A rejected number never reaches the return below, because Fail does not come back. For Index
    // with a count of 4, the expected text reads "an index from 0 to 3".
    if (!IndexFromNumber(number, count, index))
    {
        // Both texts stay on the Lua stack until the error is raised.
        const char* provided = lua_pushfstring(L, "%f", number);
        const char* expected = lua_pushfstring(L, "%s from 0 to %d", what, count - 1);
        ScriptArguments::Fail(L, function, argument, provided, expected);
    }
    return index;
}

} // namespace

void ScriptArguments::Fail(lua_State* L, const char* function, int argument, const char* provided,
                           const char* expected)
{
    luaL_error(L, "error in function '%s'.\n     argument #%d is %s; %s expected.\n", function, argument,
               provided, expected);
    // luaL_error is declared to return int but jumps away instead; this tells the compiler so, as
    // [[noreturn]] requires.
    __builtin_unreachable();
}

int ScriptArguments::Index(lua_State* L, const char* function, int argument, double number, int count)
{
    return CheckedIndex(L, function, argument, number, count, "an index");
}

int ScriptArguments::InputCode(lua_State* L, const char* function, int argument, double number)
{
    return CheckedIndex(L, function, argument, number, INPUT_KEY_BUFFER_SIZE, "an input code");
}

int ScriptArguments::PadIndex(lua_State* L, const char* function, int argument, double number)
{
    return CheckedIndex(L, function, argument, number, Input_::PadCount, "a pad index");
}

const char* ScriptArguments::Text(lua_State* L, const char* function, int argument, const char* text)
{
    if (!text)
        Fail(L, function, argument, "nil", "a text");
    return text;
}

} // namespace Hx
