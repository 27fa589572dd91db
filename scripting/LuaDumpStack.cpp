/*
 * Walks the stack by positive index and prints each slot by its type without changing the stack,
 * so error paths can call it while the error value is still in place.
 */
#include "scripting/LuaDumpStack.h"

#include <cstdio>
#include <lua.hpp>

namespace Hx
{

void LuaDumpStack(lua_State* L)
{
    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i)
    {
        std::fprintf(stderr, "[%d] - ", i);
        // Branching on the exact type means lua_tostring sees only real strings; on a number it
        // would convert the stack slot itself.
        switch (lua_type(L, i))
        {
        case LUA_TBOOLEAN:
            std::fprintf(stderr, "Boolean: %s\n", lua_toboolean(L, i) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            std::fprintf(stderr, "Number: %g\n", lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            std::fprintf(stderr, "String: \"%s\"\n", lua_tostring(L, i));
            break;
        default:
            // Tables, functions, user data and nil have no text form.
            std::fprintf(stderr, "Other Type: %s - (null)\n", lua_typename(L, lua_type(L, i)));
            break;
        }
    }
}

} // namespace Hx
