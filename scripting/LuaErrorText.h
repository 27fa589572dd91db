#pragma once

struct lua_State;

namespace Hx
{

// The text of the error value on top of the stack: strings and numbers have one, anything
// else reads "(null)".
const char* LuaErrorText(lua_State* L);

} // namespace Hx
