/*
 * Prints a formatted message to standard output, preceded by the source position found at call
 * level 1.
 */
#include "scripting/LuaPrintf.h"

#include <cstdarg>
#include <cstdio>
#include <lua.hpp>

namespace Hx
{

void LuaPrintf(lua_State* L, const char* format, ...)
{
    lua_Debug info;
    // Level 0 is the running function, so level 1 is its caller; without one, no prefix is
    // printed.
    if (lua_getstack(L, 1, &info))
    {
        lua_getinfo(L, "Sl", &info);
        if (info.currentline == -1)
            std::printf("Lua Error(-1): ");
        else
            std::printf("%s(%d): ", info.short_src, info.currentline);
    }
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

} // namespace Hx
