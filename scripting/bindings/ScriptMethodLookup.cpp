#include "scripting/bindings/ScriptMethodLookup.h"

#include <lua.hpp>
#include <tolua++.h>

namespace Hx::Script
{
namespace
{

// Whether the class table at the top has a property getter for the key at index 2.
bool HasGetter(lua_State* L)
{
    lua_pushliteral(L, ".get");
    lua_rawget(L, -2);
    bool found = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// __index of a class (object, key); upvalue 1 is the run time's own lookup. For a user data
// and a text key it does what the run time does: the object's own fields (its peer table)
// first, then each class up the chain, where a class's members come before its properties.
// The class tables hold no keys that read as numbers, so a member found by its text is the
// one the run time finds too. Properties, numbers, table instances and missing members are
// left to the run time, with the arguments as they came.
int FindMember(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING)
    {
        const int top = lua_gettop(L);
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, TOLUA_NOPEER))
        {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        for (bool more = lua_getmetatable(L, 1); more; more = lua_getmetatable(L, -1))
        {
            if (lua_gettop(L) > top + 1)
                lua_remove(L, -2);
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
            if (HasGetter(L))
                break;
        }
        lua_settop(L, top);
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

} // namespace

void SpeedUpMethodLookup(lua_State* L)
{
    // The run time keeps registry[name] = metatable and registry[metatable] = name for every
    // class; each metatable's __index is its lookup function.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX))
    {
        bool isClass = false;
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            isClass = lua_type(L, -1) == LUA_TSTRING && lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
        }
        if (isClass)
        {
            lua_pushliteral(L, "__index");
            lua_rawget(L, -2);
            if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != FindMember)
            {
                lua_pushcclosure(L, FindMember, 1);
                lua_pushliteral(L, "__index");
                lua_insert(L, -2);
                lua_rawset(L, -3);
            }
            else
                lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

} // namespace Hx::Script
