#pragma once

struct lua_State;

namespace Hx
{

// Writes every value on the interpreter's stack to standard error, bottom first, one line
// each: "[i] - Boolean: true", "Number: %g", "String: \"text\"", or "Other Type: type -
// (null)" for values that have no text form.
void LuaDumpStack(lua_State* L);

} // namespace Hx
