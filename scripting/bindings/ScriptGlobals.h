#pragma once

struct lua_State;

// The script package's free functions that need more than the engine's own.
namespace Hx::Script
{

// The unsigned test on the number's low 32 bits after truncation toward zero.
bool IsPowOf2Unsigned(double n);

// Opens a web address (http or https only, Hx::ShellOpen); nil is a script error.
void openUrl(lua_State* L, const char* url);

} // namespace Hx::Script
