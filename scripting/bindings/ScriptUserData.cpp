#include "scripting/bindings/ScriptUserData.h"

#include "scripting/bindings/ScriptValues.h"

#include <array>
#include <functional>
#include <lua.hpp>
#include <tolua++.h>

namespace Hx::Script
{
namespace
{

// The registry key of the run time's table of collected objects (registry "tolua_gc").
const char CollectedKey = 0;

// Pushes {metatable, table of user data by address} of the class named `type`, as the run
// time finds them, or returns false with nothing pushed for a name it does not know.
bool PushClassTables(lua_State* L, const char* type)
{
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, 1);
    // A class without a table of its own uses the run time's common one.
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, -3);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    lua_rawseti(L, -2, 2);
    lua_remove(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

void PushCollectedTable(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&CollectedKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(&CollectedKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The registry key of the table that gives, by the address of a class name, the reference
// (luaL_ref) of the class's metatable, for classes whose values live in their user data.
const char ValueClassesKey = 0;

// The reference in the registry of the metatable of the value class named `type`, made
// once per state. Values of the class hold nothing to release: the metatable loses its
// finaliser, which the collector would otherwise call for each of them.
int ValueClassReference(lua_State* L, const char* type)
{
    lua_pushlightuserdata(L, const_cast<char*>(&ValueClassesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&ValueClassesKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, -2);
    int reference = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (reference == 0)
    {
        luaL_getmetatable(L, type);
        if (!lua_istable(L, -1))
            luaL_error(L, "no script class '%s'", type);
        lua_pushliteral(L, "__gc");
        lua_pushnil(L);
        lua_rawset(L, -3);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_pushinteger(L, reference);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return reference;
}

// Where the pushes remember a value class's reference, by state (its registry) and name;
// the metatable's address confirms the entry. Direct-mapped as the type checks' answers.
struct ValueClass
{
    const void* registry;
    const char* type;
    const void* metatable;
    int reference;
};

std::array<ValueClass, 64> valueClasses;

// Gives the new value at the top the metatable of the class named `type` and no fields of
// its own, as the run time gives its user data.
void GiveValueItsClass(lua_State* L, const char* type)
{
    const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
    const size_t hash = std::hash<const void*>{}(type)*31 + std::hash<const void*>{}(registry);
    ValueClass& known = valueClasses[(hash ^ (hash >> 9)) % valueClasses.size()];
    bool found = false;
    if (known.registry == registry && known.type == type)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, known.reference);
        found = lua_topointer(L, -1) == known.metatable;
        if (!found)
            lua_pop(L, 1);
    }
    if (!found)
    {
        const int reference = ValueClassReference(L, type);
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        known = {registry, type, lua_topointer(L, -1), reference};
    }
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
}

// Whether the user data at the index has no metatable yet.
bool IsClassless(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return true;
    lua_pop(L, 1);
    return false;
}

// tolua.cast(object, type); upvalue 1 is the run time's. The run time reads the object's
// address from its user data, which a value does not hold: a value is cast only to a type it
// already is, and comes back itself.
int Cast(lua_State* L)
{
    if (!ValueIn(L, 1))
        return lua_tocfunction(L, lua_upvalueindex(1))(L);
    const char* type = luaL_checkstring(L, 2);
    // The run time's own check: the type checks' memory keys names by their address, and a
    // script's text has no lasting one.
    tolua_Error error;
    if (!tolua_isusertype(L, 1, type, 0, &error))
        return luaL_error(L, "a math value cannot be cast to '%s'", type);
    lua_settop(L, 1);
    return 1;
}

} // namespace

void PushUserType(lua_State* L, void* value, const char* type)
{
    const int top = lua_gettop(L);
    if (value && ValueIn(L, top) == value && IsClassless(L, top))
    {
        GiveValueItsClass(L, type);
        return;
    }
    // A function returning a value it was given (a method's own object): that user data
    // again, which keeps the value alive as long as the script holds either.
    for (int index = 1; value && index <= top; ++index)
        if (ValueIn(L, index) == value)
        {
            lua_pushvalue(L, index);
            return;
        }
    const int tables = top + 1;
    if (value && PushClassTables(L, type))
    {
        lua_rawgeti(L, tables, 2);
        if (lua_istable(L, -1))
        {
            lua_pushlightuserdata(L, value);
            lua_rawget(L, -2);
            if (lua_isnil(L, -1))
            {
                // As the run time makes it: the address in a user data, entered in the table
                // by address, with the class's metatable and no fields of its own.
                lua_pop(L, 1);
                lua_pushlightuserdata(L, value);
                *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = value;
                lua_pushvalue(L, -1);
                lua_insert(L, -3);
                lua_rawset(L, -4);
                lua_rawgeti(L, tables, 1);
                lua_setmetatable(L, -2);
                lua_pushvalue(L, TOLUA_NOPEER);
                lua_setfenv(L, -2);
                lua_replace(L, tables);
                lua_settop(L, tables);
                return;
            }
            if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1))
            {
                lua_rawgeti(L, tables, 1);
                const bool sameClass = lua_rawequal(L, -1, -2);
                lua_pop(L, 2);
                if (sameClass)
                {
                    lua_replace(L, tables);
                    lua_settop(L, tables);
                    return;
                }
            }
        }
    }
    lua_settop(L, top);
    tolua_pushusertype(L, value, type);
}

void* ToUserType(lua_State* L, int index, void* otherwise)
{
    void* block = lua_touserdata(L, index);
    if (!block)
        return tolua_tousertype(L, index, otherwise);
    const size_t length = lua_objlen(L, index);
    return length != 0 && length != sizeof(void*) ? block : *static_cast<void**>(block);
}

void GuardValueCasts(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "cast");
        if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != Cast)
        {
            lua_pushcclosure(L, Cast, 1);
            lua_setfield(L, -2, "cast");
        }
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void ForgetValueClasses()
{
    valueClasses.fill({nullptr, nullptr, nullptr, 0});
}

// As the run time: the object's address is entered with its metatable in the table of
// collected objects, unless it is there already (then 0).
int RegisterGc(lua_State* L, int index)
{
    if (ValueIn(L, index))
        return 0;
    void* value = *static_cast<void**>(lua_touserdata(L, index));
    PushCollectedTable(L);
    lua_pushlightuserdata(L, value);
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    if (!owned)
    {
        lua_pushlightuserdata(L, value);
        lua_getmetatable(L, index);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
    return owned ? 0 : 1;
}

} // namespace Hx::Script
