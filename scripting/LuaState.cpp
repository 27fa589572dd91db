/*
 * Owns a Lua interpreter from creation to close and runs files and text in it. initialize opens
 * the libraries, reads the script folder, registers the bindings and adds the Hexmoor alias, in
 * that order. It does not publish the object: the static executeFile works only after SetInstance,
 * while executePath and executeString need just an open state. Both report a failed load or run,
 * pop the error and return false.
 */
#include "scripting/LuaState.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "platform/PathResolver.h"
#include "scripting/LuaDumpStack.h"
#include "scripting/LuaErrorText.h"
#include "scripting/LuaPrintf.h"
#include "scripting/bindings/HxEnginePackage.h"
#include "scripting/bindings/ScriptMethodLookup.h"
#include "scripting/bindings/ScriptTypeCheck.h"
#include "scripting/bindings/ScriptUserData.h"

#include <cstring>
#include <lua.hpp>
#include <tolua++.h>

namespace Hx
{
namespace
{

// tolua++ 1.0.93 mis-counts its stack when it pushes an address it has pushed before and
// the cached value's type has no entry in the run time's table of super classes: the read-
// only forms of types registered without a class ("const Hx::Vec3" of Transform::GetPos)
// have none. Every bound type gets an entry, empty when the type has no base.
void GiveEveryTypeASuperTable(lua_State* L)
{
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushnil(L);
    // The loop adds entries to tolua_super, not to the registry it walks, because lua_next forbids
    // assigning new keys to the table being traversed.
    while (lua_next(L, LUA_REGISTRYINDEX))
    {
        // The run time keeps registry[name] = metatable and registry[metatable] = name.
        bool isType = false;
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            // Here the name is at -3, its metatable at -2 and the reverse lookup at -1. Tables
            // stored under a string without a matching reverse entry are not types and are
            // skipped.
            isType = lua_type(L, -1) == LUA_TSTRING && lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
        }
        if (isType)
        {
            lua_pushvalue(L, -1);
            lua_rawget(L, -4);
            const bool hasEntry = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!hasEntry)
            {
                // The metatable itself is the key; the copy keeps the original on the stack for
                // the pop that ends this round.
                lua_pushvalue(L, -1);
                lua_newtable(L);
                lua_rawset(L, -5);
            }
        }
        // Drops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace

LuaState* LuaState::instance = nullptr;

LuaState::LuaState() = default;

LuaState::~LuaState()
{
    close();
    // Another LuaState may have been published since, and that pointer must survive.
    if (instance == this)
        instance = nullptr;
}

void LuaState::initialize()
{
    // Releases an interpreter left from an earlier call before its pointer is overwritten.
    close();
    state = luaL_newstate();
    ownsState = true;
    luaL_openlibs(state);
    ConfigFile config("core_config");
    configure(config);
    registerBindings();
    // Needs the Hx global from the package; run earlier, it would just set Hexmoor to nil.
    executeString("Hexmoor = Hx");
}

void LuaState::configure(ConfigFile& config)
{
    config.SetSection("Global");
    scriptFolder = config.ReadString("LuaFilePath", "LuaScripts") + "/";
}

void LuaState::registerBindings()
{
    tolua_open(state);
    tolua_HxEngine_open(state);
    // Must follow the package, since it covers only types already in the registry.
    GiveEveryTypeASuperTable(state);
    Script::SpeedUpMethodLookup(state);
    Script::GuardValueCasts(state);
}

bool LuaState::executeFile(const char* fileName)
{
    if (!instance || !instance->state)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaState::executeFile", "no Lua state to run '%s'\n",
                       fileName ? fileName : "(null)");
        return false;
    }
    return instance->executePath(instance->scriptFolder + (fileName ? fileName : ""));
}

bool LuaState::executePath(const std::string& path)
{
    if (!state)
        return false;
    const std::string resolved = Platform::ResolvePath(path);
    // Loading and running each leave one error value on failure, and a failed load skips the run,
    // so a single pop below balances either case.
    if (luaL_loadfile(state, resolved.c_str()) == 0 && lua_pcall(state, 0, 0, 0) == 0)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaState::executeFile", "%s\n", LuaErrorText(state));
    LuaDumpStack(state);
    lua_pop(state, 1);
    return false;
}

bool LuaState::executeString(const char* chunk)
{
    if (!state || !chunk)
        return false;
    if (luaL_loadbuffer(state, chunk, std::strlen(chunk), chunk) == 0 && lua_pcall(state, 0, 0, 0) == 0)
        return true;
    LuaPrintf(state, "%s\n", LuaErrorText(state));
    lua_pop(state, 1);
    return false;
}

void LuaState::executeInitScript()
{
    executePath(scriptFolder + InitScriptName);
}

void LuaState::close()
{
    if (state && ownsState)
    {
        // Closing still runs the collectors of remaining objects, so the Forget calls come after
        // it.
        lua_close(state);
        Script::ForgetTypeChecks();
        Script::ForgetValueClasses();
    }
    // Makes a repeated close harmless; initialize and the destructor both call it.
    state = nullptr;
}

} // namespace Hx
