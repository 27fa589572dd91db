// The cost of a bound Vec3 method called from a script, next to the same work in C++ in
// the same run: Dot (a number back) and Cross (a new collected Vec3 back, so an allocation
// and later a collection). Each iteration runs Count calls; the items are calls.
#include "hexmoor/Vec3.h"
#include "scripting/LuaState.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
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

} // namespace
