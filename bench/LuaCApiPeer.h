#pragma once
// The peer of the script benchmark: the classes that the benchmark's scripts use, bound by
// hand through the plain Lua C API, the way a careful binding written without a generator
// would do it. A vector is a full user data holding its value (the collector frees it, no
// finaliser); an engine object is a full user data holding its pointer; type checks compare
// metatables (luaL_checkudata); methods live in a table that is the metatable's __index. A
// handle keeps its own fields (the update function) in its environment table and finds its
// methods after them, as scripts expect of every bound object.
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/Transform.h"

#include <lua.hpp>
#include <new>

namespace LuaCApiPeer
{

constexpr const char* Vec3Type = "Peer.Vec3";
constexpr const char* HandleType = "Peer.GameObjectHandle";
constexpr const char* ObjectType = "Peer.GameObject";
constexpr const char* TransformType = "Peer.Transform";

inline Hx::Vec3* CheckVec3(lua_State* L, int index)
{
    return static_cast<Hx::Vec3*>(luaL_checkudata(L, index, Vec3Type));
}

template <typename T> T* CheckPointer(lua_State* L, int index, const char* type)
{
    return *static_cast<T**>(luaL_checkudata(L, index, type));
}

inline int PushVec3(lua_State* L, const Hx::Vec3& v)
{
    new (lua_newuserdata(L, sizeof(Hx::Vec3))) Hx::Vec3(v);
    luaL_getmetatable(L, Vec3Type);
    lua_setmetatable(L, -2);
    return 1;
}

template <typename T> int PushPointer(lua_State* L, T* pointer, const char* type)
{
    if (!pointer)
    {
        lua_pushnil(L);
        return 1;
    }
    *static_cast<T**>(lua_newuserdata(L, sizeof(T*))) = pointer;
    luaL_getmetatable(L, type);
    lua_setmetatable(L, -2);
    return 1;
}

inline int NewVec3(lua_State* L)
{
    return PushVec3(L, Hx::Vec3(static_cast<float>(luaL_checknumber(L, 1)),
                                static_cast<float>(luaL_checknumber(L, 2)),
                                static_cast<float>(luaL_checknumber(L, 3))));
}

inline int Vec3Dot(lua_State* L)
{
    lua_pushnumber(L, CheckVec3(L, 1)->Dot(*CheckVec3(L, 2)));
    return 1;
}

inline int Vec3Cross(lua_State* L)
{
    return PushVec3(L, CheckVec3(L, 1)->Cross(*CheckVec3(L, 2)));
}

inline int HandleGet(lua_State* L)
{
    const auto* handle = static_cast<Hx::GameObjectHandle*>(luaL_checkudata(L, 1, HandleType));
    return PushPointer(L, handle->getNonConst(), ObjectType);
}

// Own fields (the environment table) first, then the methods (the upvalue).
inline int HandleIndex(lua_State* L)
{
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1))
        return 1;
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

inline int HandleNewIndex(lua_State* L)
{
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    return 0;
}

inline int ObjectGetTransform(lua_State* L)
{
    return PushPointer(L, &CheckPointer<Hx::GameObject>(L, 1, ObjectType)->GetTransform(), TransformType);
}

inline int TransformGetPosX(lua_State* L)
{
    lua_pushnumber(L, CheckPointer<Hx::Transform>(L, 1, TransformType)->GetPosX());
    return 1;
}

inline int TransformSetPosX(lua_State* L)
{
    CheckPointer<Hx::Transform>(L, 1, TransformType)->SetPosX(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

// A metatable whose __index is a table of the methods.
inline void OpenClass(lua_State* L, const char* type, const luaL_Reg* methods)
{
    luaL_newmetatable(L, type);
    lua_newtable(L);
    luaL_register(L, nullptr, methods);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// Vec3(x, y, z) with Dot and Cross; the handle, object and transform classes.
inline void Open(lua_State* L)
{
    static const luaL_Reg vec3[] = {{"Dot", Vec3Dot}, {"Cross", Vec3Cross}, {nullptr, nullptr}};
    static const luaL_Reg object[] = {{"GetTransform", ObjectGetTransform}, {nullptr, nullptr}};
    static const luaL_Reg transform[] = {
        {"GetPosX", TransformGetPosX}, {"SetPosX", TransformSetPosX}, {nullptr, nullptr}};
    static const luaL_Reg handle[] = {{"get", HandleGet}, {nullptr, nullptr}};
    OpenClass(L, Vec3Type, vec3);
    OpenClass(L, ObjectType, object);
    OpenClass(L, TransformType, transform);
    lua_register(L, "Vec3", NewVec3);

    luaL_newmetatable(L, HandleType);
    lua_newtable(L);
    luaL_register(L, nullptr, handle);
    lua_pushcclosure(L, HandleIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, HandleNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
}

// A handle with an empty field table, on the stack.
inline void PushHandle(lua_State* L, const Hx::GameObjectHandle& handle)
{
    new (lua_newuserdata(L, sizeof(Hx::GameObjectHandle))) Hx::GameObjectHandle(handle);
    luaL_getmetatable(L, HandleType);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    lua_setfenv(L, -2);
}

} // namespace LuaCApiPeer
