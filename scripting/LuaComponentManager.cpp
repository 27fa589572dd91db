#include "scripting/LuaComponentManager.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/Transform.h"
#include "scripting/LuaDumpStack.h"
#include "scripting/LuaErrorText.h"
#include "scripting/LuaLogic.h"
#include "scripting/LuaState.h"

#include <lua.hpp>
#include <tolua++.h>
#include <type_traits>

namespace Hx
{
namespace
{

// The run time copies and frees collected values as plain memory.
static_assert(std::is_trivially_copyable_v<GameObjectHandle>);

// The protected steps below get their component through a light user data. Indexing a
// value that is not a table raises an error, which outside a protected call would end the
// process; in here it only fails the step.
struct Registration
{
    LuaLogic* component;
    bool tableMissing;
};

// Pushes ActiveLuaGameObjects.objects, or returns false with nothing pushed.
bool PushObjectsTable(lua_State* L)
{
    lua_getglobal(L, LuaComponentManager::TableName);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, "objects");
    lua_remove(L, -2);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// The registry's table that holds, under each object's reference, the user data of the
// object and of its transform while the object is active.
constexpr const char* KeptKey = "Hx::LuaComponentManager kept";

void PushKeptTable(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, KeptKey);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, KeptKey);
}

int RegisterHandle(lua_State* L)
{
    Registration* registration = static_cast<Registration*>(lua_touserdata(L, 1));
    LuaLogic* component = registration->component;
    if (!PushObjectsTable(L))
    {
        registration->tableMissing = true;
        return 0;
    }
    // A collected copy, not the component's own field: a script may keep the handle after
    // the object and its components are gone, and get then answers nil.
    void* handle =
        tolua_copy(L, const_cast<GameObjectHandle*>(&component->GetOwnerHandle()), sizeof(GameObjectHandle));
    tolua_pushusertype(L, handle, "GameObjectHandle");
    tolua_register_gc(L, lua_gettop(L));
    component->SetObjectReference(luaL_ref(L, -2));
    lua_rawgeti(L, -1, component->GetObjectReference());
    lua_getglobal(L, component->GetUpdateFunction().c_str());
    lua_setfield(L, -2, "update");
    // The object and its transform as the bindings push them, held while the object is
    // active: every frame's handle:get() and object:GetTransform() then find the same user
    // data (the run time finds an address's user data only while something holds it)
    // instead of making new ones for the collector.
    if (GameObject* owner = component->GetOwner())
    {
        PushKeptTable(L);
        lua_createtable(L, 2, 0);
        tolua_pushusertype(L, owner, "GameObject");
        lua_rawseti(L, -2, 1);
        tolua_pushusertype(L, &owner->GetTransform(), "Transform");
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, -2, component->GetObjectReference());
    }
    return 0;
}

int ReleaseHandle(lua_State* L)
{
    LuaLogic* component = static_cast<LuaLogic*>(lua_touserdata(L, 1));
    PushKeptTable(L);
    lua_pushnil(L);
    lua_rawseti(L, -2, component->GetObjectReference());
    lua_pop(L, 1);
    if (PushObjectsTable(L))
        luaL_unref(L, -1, component->GetObjectReference());
    return 0;
}

// (table, dt): table.update(table, dt).
int CallUpdate(lua_State* L)
{
    lua_getfield(L, 1, "update");
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

} // namespace

LuaComponentManager* LuaComponentManager::instance = nullptr;

LuaComponentManager::LuaComponentManager() : luaState(LuaState::GetInstance())
{
    instance = this;
}

LuaComponentManager::~LuaComponentManager()
{
    components.Clear();
    if (instance == this)
        instance = nullptr;
}

lua_State* LuaComponentManager::State() const
{
    return luaState ? luaState->GetState() : nullptr;
}

void LuaComponentManager::VInitialize()
{
    luaState = LuaState::GetInstance();
}

void LuaComponentManager::VShutdown()
{
    // The links are cleared too, so a component deactivated later finds itself in no list.
    components.Clear();
}

void LuaComponentManager::AddLogic(LuaLogic* component)
{
    components.PushBack(component);
    lua_State* L = State();
    if (!L)
        return;
    const int top = lua_gettop(L);
    // A step that fails after taking its key keeps it, so the deactivation releases it.
    component->SetObjectReference(LuaLogic::NoReference);
    Registration registration{component, false};
    if (lua_cpcall(L, RegisterHandle, &registration) != 0)
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaComponentManager::AddLogic",
                       "Registering a Lua logic object failed.  %s", LuaErrorText(L));
    else if (registration.tableMissing && !reportedMissingTable)
    {
        reportedMissingTable = true;
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaComponentManager::AddLogic",
                       "The start-up script defines no table %s.objects: Lua logic objects will not be "
                       "updated.",
                       TableName);
    }
    lua_settop(L, top);
}

void LuaComponentManager::RemoveLogic(LuaLogic* component)
{
    lua_State* L = State();
    if (L && component->GetObjectReference() != LuaLogic::NoReference)
    {
        const int top = lua_gettop(L);
        if (lua_cpcall(L, ReleaseHandle, component) != 0)
            Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaComponentManager::RemoveLogic",
                           "Releasing a Lua logic object failed.  %s", LuaErrorText(L));
        lua_settop(L, top);
    }
    component->SetObjectReference(LuaLogic::NoReference);
    components.Remove(component);
}

void LuaComponentManager::VUpdate(float dt)
{
    lua_State* L = State();
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, TableName);
    if (lua_isnil(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    lua_pushcfunction(L, CallUpdate);
    lua_insert(L, -2);
    lua_pushnumber(L, dt);
    if (lua_pcall(L, 2, 0, 0) != 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LuaComponentManager::VUpdate",
                       "Error updating ActiveLuaGameObjects.  %s", LuaErrorText(L));
        lua_pop(L, 1);
        LuaDumpStack(L);
    }
    lua_settop(L, top);
}

} // namespace Hx
