// The cost of our script binding next to the same work bound by hand through the plain Lua
// C API (LuaCApiPeer.h), the cost that no binding can go below, in the same run.
//
// Vec3 methods called from a script loop: Dot (a number back) and Cross (a new collected Vec3
// back, so an allocation and later a collection). Each iteration runs Count calls; the items
// are calls.
//
// Then a frame of Lua logic: Objects objects whose update function moves their transform
// (a handle resolved and three bound calls each), updated through the start-up script's
// ActiveLuaGameObjects.update as the Lua component manager calls it. Ours are Lua logic
// components registered by the component manager; the peer's are hand-bound handles of
// objects of the same kind in the same table. Each iteration is one frame; the items are
// object updates.
#include "LuaCApiPeer.h"
#include "PeerRatioReporter.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaLogic.h"
#include "scripting/LuaState.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int Count = 1024;
constexpr const char* Loops = "function DotLoop(n) local v, s = vectors, 0 "
                              "for i = 1, n do s = s + v[i]:Dot(v[i + 1]) end return s end "
                              "function CrossLoop(n) local v, c = vectors "
                              "for i = 1, n do c = v[i]:Cross(v[i + 1]) end return c end";
constexpr const char* Step =
    "function Step(object, dt) local t = object:GetTransform() t:SetPosX(t:GetPosX() + dt) end";

// The same vectors as script objects in the global table "vectors", made by the state's Vec3.
void MakeVectors(lua_State* L)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    lua_newtable(L);
    for (int i = 1; i <= Count + 1; ++i)
    {
        lua_getglobal(L, "Vec3");
        for (int axis = 0; axis < 3; ++axis)
            lua_pushnumber(L, u(random));
        lua_call(L, 3, 1);
        lua_rawseti(L, -2, i);
    }
    lua_setglobal(L, "vectors");
}

lua_State* OurState()
{
    static Hx::LuaState lua;
    if (!lua.GetState())
    {
        lua.initialize();
        MakeVectors(lua.GetState());
        lua.executeString(Loops);
    }
    return lua.GetState();
}

lua_State* PeerState()
{
    static lua_State* L = nullptr;
    if (!L)
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        LuaCApiPeer::Open(L);
        MakeVectors(L);
        luaL_dostring(L, Loops);
    }
    return L;
}

void RunLoop(benchmark::State& state, lua_State* L, const char* loop)
{
    for (auto _ : state)
    {
        lua_getglobal(L, loop);
        lua_pushinteger(L, Count);
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Hexmoor_Vec3Dot(benchmark::State& state)
{
    RunLoop(state, OurState(), "DotLoop");
}

void LuaCApi_Vec3Dot(benchmark::State& state)
{
    RunLoop(state, PeerState(), "DotLoop");
}

void Hexmoor_Vec3Cross(benchmark::State& state)
{
    RunLoop(state, OurState(), "CrossLoop");
}

void LuaCApi_Vec3Cross(benchmark::State& state)
{
    RunLoop(state, PeerState(), "CrossLoop");
}

BENCHMARK(Hexmoor_Vec3Dot);
BENCHMARK(LuaCApi_Vec3Dot);
BENCHMARK(Hexmoor_Vec3Cross);
BENCHMARK(LuaCApi_Vec3Cross);

constexpr int Objects = 1000;

// Objects objects in systems of their own, initialised and so active; with a Lua logic
// component each when asked.
struct World
{
    explicit World(bool withLuaLogic)
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Hx::LuaLogic", Hx::CID_LuaLogic, new Hx::ComponentCreator<Hx::LuaLogic>);
        for (int i = 0; i < Objects; ++i)
        {
            Hx::GameObject* object = factory.CreateGameObject();
            if (withLuaLogic)
                static_cast<Hx::LuaLogic*>(object->AddComponent(Hx::CID_LuaLogic))->SetUpdateFunction("Step");
            object->Initialize(0);
            objects.push_back(object);
        }
    }

    // Both sides' updates must have run: every object has moved.
    void CheckMoved(benchmark::State& state) const
    {
        for (Hx::GameObject* object : objects)
            if (!(object->GetTransform().GetPosX() > 0.0f))
            {
                state.SkipWithError("an object's update did not run");
                return;
            }
    }

    Debug::GlobalLogger logger;
    Hx::ComponentManager_ components;
    Hx::LuaComponentManager luaComponents;
    Hx::Factory_ factory;
    std::vector<Hx::GameObject*> objects;
};

void Hexmoor_LuaLogicFrame(benchmark::State& state)
{
    Hx::LuaState lua;
    lua.initialize();
    Hx::LuaState::SetInstance(&lua);
    lua.executePath(TARVIC_SOURCE_DIR "/content/LuaScripts/init_lua_stuff.lua");
    lua.executeString(Step);
    {
        auto world = std::make_unique<World>(true);
        for (auto _ : state)
            world->luaComponents.VUpdate(0.016f);
        world->CheckMoved(state);
        state.SetItemsProcessed(state.iterations() * Objects);
    }
    Hx::LuaState::SetInstance(nullptr);
}

// (table, dt): table.update(table, dt), as the Lua component manager calls it.
int CallUpdate(lua_State* L)
{
    lua_getfield(L, 1, "update");
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

void LuaCApi_LuaLogicFrame(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    LuaCApiPeer::Open(L);
    luaL_dofile(L, TARVIC_SOURCE_DIR "/content/LuaScripts/init_lua_stuff.lua");
    luaL_dostring(L, Step);
    {
        auto world = std::make_unique<World>(false);
        // Each handle into ActiveLuaGameObjects.objects with its update function, as the Lua
        // component manager registers a Lua logic object.
        lua_getglobal(L, Hx::LuaComponentManager::TableName);
        lua_getfield(L, -1, "objects");
        for (Hx::GameObject* object : world->objects)
        {
            LuaCApiPeer::PushHandle(L, object->GetHandle());
            lua_getglobal(L, "Step");
            lua_setfield(L, -2, "update");
            luaL_ref(L, -2);
        }
        lua_pop(L, 2);
        for (auto _ : state)
        {
            lua_pushcfunction(L, CallUpdate);
            lua_getglobal(L, Hx::LuaComponentManager::TableName);
            lua_pushnumber(L, 0.016f);
            if (lua_pcall(L, 2, 0, 0) != 0)
                lua_pop(L, 1);
        }
        world->CheckMoved(state);
        state.SetItemsProcessed(state.iterations() * Objects);
    }
    lua_close(L);
}

BENCHMARK(Hexmoor_LuaLogicFrame);
BENCHMARK(LuaCApi_LuaLogicFrame);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
