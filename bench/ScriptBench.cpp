// The cost of a bound Vec3 method called from a script, next to the same work in C++ in
// the same run: Dot (a number back) and Cross (a new collected Vec3 back, so an allocation
// and later a collection). Each iteration runs Count calls; the items are calls.
//
// Then a frame of Lua logic: Objects objects, each with a Lua logic component whose update
// moves its transform, updated through the start-up script's ActiveLuaGameObjects.update,
// next to the same objects with a C++ update component doing the same through the
// component manager. Each iteration is one frame; the items are object updates.
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/IUpdateComponent.h"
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

std::vector<Hx::Vec3> Vectors()
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Hx::Vec3> vectors;
    for (int i = 0; i <= Count; ++i)
        vectors.emplace_back(u(random), u(random), u(random));
    return vectors;
}

// One state for all runs, holding the same vectors as script objects and the loops.
lua_State* Script()
{
    static Hx::LuaState lua;
    if (!lua.GetState())
    {
        lua.initialize();
        lua_State* L = lua.GetState();
        lua_newtable(L);
        const std::vector<Hx::Vec3> vectors = Vectors();
        for (int i = 0; i <= Count; ++i)
        {
            lua_getglobal(L, "Vec3");
            lua_pushnumber(L, vectors[i].x);
            lua_pushnumber(L, vectors[i].y);
            lua_pushnumber(L, vectors[i].z);
            lua_call(L, 3, 1);
            lua_rawseti(L, -2, i + 1);
        }
        lua_setglobal(L, "vectors");
        lua.executeString("function DotLoop(n) local v, s = vectors, 0 "
                          "for i = 1, n do s = s + v[i]:Dot(v[i + 1]) end return s end "
                          "function CrossLoop(n) local v, c = vectors "
                          "for i = 1, n do c = v[i]:Cross(v[i + 1]) end return c end");
    }
    return lua.GetState();
}

void RunLoop(benchmark::State& state, const char* loop)
{
    lua_State* L = Script();
    for (auto _ : state)
    {
        lua_getglobal(L, loop);
        lua_pushinteger(L, Count);
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Script_Vec3Dot(benchmark::State& state)
{
    RunLoop(state, "DotLoop");
}

void Cpp_Vec3Dot(benchmark::State& state)
{
    const std::vector<Hx::Vec3> v = Vectors();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < Count; ++i)
        {
            sum += v[i].Dot(v[i + 1]);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Script_Vec3Cross(benchmark::State& state)
{
    RunLoop(state, "CrossLoop");
}

void Cpp_Vec3Cross(benchmark::State& state)
{
    const std::vector<Hx::Vec3> v = Vectors();
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
        {
            Hx::Vec3 c = v[i].Cross(v[i + 1]);
            benchmark::DoNotOptimize(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

BENCHMARK(Script_Vec3Dot);
BENCHMARK(Cpp_Vec3Dot);
BENCHMARK(Script_Vec3Cross);
BENCHMARK(Cpp_Vec3Cross);

constexpr int Objects = 1000;

// The C++ twin of the script's update: one step along x per frame.
class Mover : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override
    {
        Hx::Transform& transform = owner->GetTransform();
        transform.SetPosX(transform.GetPosX() + dt);
    }
};

// Objects objects of one component kind, initialised and so active, in systems of their own.
struct World
{
    explicit World(int componentId)
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Hx::LuaLogic", Hx::CID_LuaLogic, new Hx::ComponentCreator<Hx::LuaLogic>);
        factory.RegisterComponent("Mover", Mover::ComponentId, new Hx::ComponentCreator<Mover>);
        for (int i = 0; i < Objects; ++i)
        {
            Hx::GameObject* object = factory.CreateGameObject();
            Hx::Component* component = object->AddComponent(componentId);
            if (componentId == Hx::CID_LuaLogic)
                static_cast<Hx::LuaLogic*>(component)->SetUpdateFunction("Step");
            object->Initialize(0);
        }
    }

    Debug::GlobalLogger logger;
    Hx::ComponentManager_ components;
    Hx::LuaComponentManager luaComponents;
    Hx::Factory_ factory;
};

void Script_LuaLogicFrame(benchmark::State& state)
{
    Hx::LuaState lua;
    lua.initialize();
    Hx::LuaState::SetInstance(&lua);
    lua.executePath(TARVIC_SOURCE_DIR "/content/LuaScripts/init_lua_stuff.lua");
    lua.executeString(
        "function Step(object, dt) local t = object:GetTransform() t:SetPosX(t:GetPosX() + dt) end");
    {
        auto world = std::make_unique<World>(Hx::CID_LuaLogic);
        for (auto _ : state)
            world->luaComponents.VUpdate(0.016f);
        state.SetItemsProcessed(state.iterations() * Objects);
    }
    Hx::LuaState::SetInstance(nullptr);
}

void Cpp_LuaLogicFrame(benchmark::State& state)
{
    auto world = std::make_unique<World>(Mover::ComponentId);
    for (auto _ : state)
        world->components.VUpdate(0.016f);
    state.SetItemsProcessed(state.iterations() * Objects);
}

BENCHMARK(Script_LuaLogicFrame);
BENCHMARK(Cpp_LuaLogicFrame);

} // namespace
