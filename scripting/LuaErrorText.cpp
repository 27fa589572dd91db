/*
 * Reads the top value's text in place; use it before popping.
 */
#include "scripting/LuaErrorText.h"

#include <lua.hpp>

namespace Hx
{

const char* LuaErrorText(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    return text ? text : "(null)";
}

} // namespace Hx
