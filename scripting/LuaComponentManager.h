#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/core/ISystem.h"

struct lua_State;

namespace Hx
{

class LuaLogic;
class LuaState;

// Keeps the active Lua logic components and has the script side update them: once per frame
// it calls ActiveLuaGameObjects.update(ActiveLuaGameObjects, dt), which the start-up script
// supplies, instead of calling each component. A component entering the list stores a
// copy of its object's handle in ActiveLuaGameObjects.objects under a luaL_ref key.
class LuaComponentManager : public ISystem
{
public:
    static constexpr const char* TableName = "ActiveLuaGameObjects";

    LuaComponentManager();
    ~LuaComponentManager() override;
    LuaComponentManager(const LuaComponentManager&) = delete;
    LuaComponentManager& operator=(const LuaComponentManager&) = delete;

    static LuaComponentManager* GetInstance() { return instance; }

    const char* VName() override { return "LuaComponentManager"; }
    void VInitialize() override;
    // Forgets the list; the components stay active.
    void VShutdown() override;
    void VUpdate(float dt) override;

    // Without the table ActiveLuaGameObjects.objects (a missing or broken start-up script)
    // the component joins the list but not the table; that is reported once.
    void AddLogic(LuaLogic* component);
    void RemoveLogic(LuaLogic* component);
    const ComponentList& GetList() const { return components; }

private:
    static LuaComponentManager* instance;

    lua_State* State() const;

    ComponentList components;
    LuaState* luaState = nullptr;
    bool reportedMissingTable = false;
};

} // namespace Hx
