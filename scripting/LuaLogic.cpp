/*
 * Holds two script function names, carries them through the stream and HexialValue formats in a
 * fixed order, and calls the named globals with the owning object. VInitialize runs the first
 * name, while VActivate and VDeactivate enter and remove the component in LuaComponentManager when
 * one exists. Direct calls go through CallScript, which runs CallWithObject in protected mode and
 * restores the stack height, so a script error ends as a warning and a stack dump.
 */
#include "scripting/LuaLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaDumpStack.h"
#include "scripting/LuaState.h"

#include <lua.hpp>
#include <tolua++.h>

namespace Hx
{
namespace
{

// The header writes the number out because it does not include Lua's headers; this keeps the two
// equal.
static_assert(LuaLogic::NoReference == LUA_NOREF);

// Run in protected mode with (name, object, [dt]): pushing the object as a script object can
// fail too, and no failure may leave a protected call.
int CallWithObject(lua_State* L)
{
    const int arguments = lua_gettop(L);
    lua_getglobal(L, lua_tostring(L, 1));
    tolua_pushusertype(L, lua_touserdata(L, 2), "GameObject");
    if (arguments > 2)
        lua_pushvalue(L, 3);
    // The name is an argument here but not for the script: with dt, arguments is 3 and the script
    // function receives 2 values, the object and dt.
    lua_call(L, arguments - 1, 0);
    return 0;
}

} // namespace

void LuaLogic::VLoad(Data::IDataStream& stream, unsigned version)
{
    if (version == 0)
    {
        // Version 0 data carries no initialize name, so the field is reset and VInitialize will
        // skip the call.
        initializeFunction = NoFunction;
        stream.get(updateFunction);
    }
    else if (version == 1)
    {
        stream.get(initializeFunction);
        stream.get(updateFunction);
    }
}

void LuaLogic::VStreamOut(Data::IDataStream& stream)
{
    stream.write(initializeFunction);
    stream.write(updateFunction);
}

HexialValue* LuaLogic::VSerializeOut(HexialValue* value, bool)
{
    if (!value)
        return nullptr;
    value->assignString(initializeFunction, "Initialize Function", "String");
    HexialValue* update = value->insertAfter(HexialNull);
    update->assignString(updateFunction, "Update Function", "String");
    return update->insertAfter(HexialKindOfThis);
}

void LuaLogic::VSerializeIn(HexialValue* value, bool byName)
{
    if (byName)
    {
        HexialValue::getNamed(value, "Initialize Function", initializeFunction);
        HexialValue::getNamed(value, "Update Function", updateFunction);
        return;
    }
    HexialValue* cursor = value;
    // Reads in the order VSerializeOut writes. A cursor that is null after the first read leaves
    // updateFunction as it was.
    if (cursor && HexialValue::readNext(cursor, initializeFunction) && cursor)
        HexialValue::readNext(cursor, updateFunction);
}

void LuaLogic::VSerialize(IStream* stream, unsigned)
{
    stream->Serialize(initializeFunction, "Initialize Function", "String");
    stream->Serialize(updateFunction, "Update Function", "String");
}

void LuaLogic::VInitialize(int)
{
    // Taken before the early return, so a component without an initialize function still gets its
    // handle.
    ownerHandle = owner ? owner->GetHandle() : GameObjectHandle();
    if (initializeFunction == NoFunction)
        return;
    CallScript(initializeFunction, false, 0.0f, "Hx::LuaLogic::VInitialize",
               "LuaLogic VInitialize failed.  Attempted to call function [%s].");
}

void LuaLogic::VActivate()
{
    if (LuaComponentManager* manager = LuaComponentManager::GetInstance())
        manager->AddLogic(this);
}

void LuaLogic::VDeactivate()
{
    if (LuaComponentManager* manager = LuaComponentManager::GetInstance())
        manager->RemoveLogic(this);
}

void LuaLogic::VUpdate(float dt)
{
    CallScript(updateFunction, true, dt, "Hx::LuaLogic::VUpdate",
               "LuaLogic VUpdate failed.  Attempted to call function [%s].");
}

void LuaLogic::CallScript(const std::string& name, bool withDt, float dt, const char* function,
                          const char* format)
{
    LuaState* lua = LuaState::GetInstance();
    lua_State* L = lua ? lua->GetState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    // The script may delete this component and the name with it: a report reads the name
    // from the copy kept on the stack below the call.
    lua_pushstring(L, name.c_str());
    lua_pushcfunction(L, CallWithObject);
    // With top at 5, the name copy is slot 6, CallWithObject slot 7 and its arguments start at
    // slot 8. The protected call consumes slot 7 upward and, on failure, leaves the error in slot
    // 7.
    lua_pushvalue(L, top + 1);
    lua_pushlightuserdata(L, owner);
    if (withDt)
        lua_pushnumber(L, dt);
    if (lua_pcall(L, withDt ? 3 : 2, 0, 0) != 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, function, format, lua_tostring(L, top + 1));
        // The warning was the last use of the name copy; without it the dump shows just the
        // caller's values and the error.
        lua_remove(L, top + 1);
        LuaDumpStack(L);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

} // namespace Hx
