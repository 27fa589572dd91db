#pragma once

struct lua_State;

namespace Hx
{

// Prints a message about a script to standard output, after the location of the running
// Lua function ("source(line): ", or "Lua Error(-1): " without a line); with no Lua
// function running, the message alone.
void LuaPrintf(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Hx
