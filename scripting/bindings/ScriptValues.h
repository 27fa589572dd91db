#pragma once
#include "scripting/ScriptMemory.h"

#include <cstddef>
#include <lua.hpp>
#include <type_traits>

namespace Hx
{
class Vec2;
class Vec3;
class Vec4;
class Mtx33;
class Mtx44;
} // namespace Hx

// The engine's math values live inside their script values, as a hand-written binding keeps
// them. The block of such a user data holds the address of the value and then the value:
// the run time and the generated code read an object's address from the first word of its
// user data and so find the value in place. A value made for a script needs no allocation of
// its own, no entry in the run time's tables and no finaliser; the collector frees it with
// its user data. Objects of the other types stay heap objects in the run time's model.
namespace Hx::Script
{

template <typename T> inline constexpr bool IsScriptValue = false;
template <> inline constexpr bool IsScriptValue<Vec2> = true;
template <> inline constexpr bool IsScriptValue<Vec3> = true;
template <> inline constexpr bool IsScriptValue<Vec4> = true;
template <> inline constexpr bool IsScriptValue<Mtx33> = true;
template <> inline constexpr bool IsScriptValue<Mtx44> = true;

// Where a value starts in its block: after the address that points to it.
inline constexpr std::size_t ValueOffset = sizeof(void*);

// The value held in the user data at the index, or null for anything else (a user data
// holding an object's address, a value of another kind).
inline void* ValueIn(lua_State* L, int index)
{
    // A light user data has no length. (Asking a number for its length would turn it into a
    // text, hence the block first.)
    char* block = static_cast<char*>(lua_touserdata(L, index));
    if (!block || lua_objlen(L, index) <= ValueOffset)
        return nullptr;
    void* value = block + ValueOffset;
    return *reinterpret_cast<void**>(block) == value ? value : nullptr;
}

// An object of type T for a script, built by construct(place) with place either the
// address in a new user data (a value, left on the stack without a class: the push of its
// type gives it one, see PushUserType) or ScriptMemory (any other type).
template <typename T, typename Construct> T* NewScriptObject(lua_State* L, Construct construct)
{
    if constexpr (IsScriptValue<T>)
    {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= ValueOffset);
        char* block = static_cast<char*>(lua_newuserdata(L, ValueOffset + sizeof(T)));
        *reinterpret_cast<void**>(block) = block + ValueOffset;
        return construct(static_cast<void*>(block + ValueOffset));
    }
    else
        return construct(ScriptMemory);
}

// The run time's delete and collectors: a value goes with its user data.
template <typename T> void Release(T* object)
{
    if constexpr (!IsScriptValue<T>)
        ReleaseScriptObject(object);
}

} // namespace Hx::Script
