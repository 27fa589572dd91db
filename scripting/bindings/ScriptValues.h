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
// them: the block of such a user data is the value itself. A value made for a script needs
// no allocation of its own, no entry in the run time's tables and no finaliser; the
// collector frees it with its user data. The run time's user data hold an object's address
// and are exactly that long; a value's block never is (a value as long as an address gets a
// spare byte), which tells the two apart. Objects of the other types stay heap objects in
// the run time's model.
namespace Hx::Script
{

template <typename T> inline constexpr bool IsScriptValue = false;
template <> inline constexpr bool IsScriptValue<Vec2> = true;
template <> inline constexpr bool IsScriptValue<Vec3> = true;
template <> inline constexpr bool IsScriptValue<Vec4> = true;
template <> inline constexpr bool IsScriptValue<Mtx33> = true;
template <> inline constexpr bool IsScriptValue<Mtx44> = true;

// The length of the block of a value of type T.
template <typename T>
inline constexpr std::size_t ValueLength = sizeof(T) == sizeof(void*) ? sizeof(T) + 1 : sizeof(T);

// The value held in the user data at the index, or null for anything else (a user data
// holding an object's address, anything that is not a user data).
inline void* ValueIn(lua_State* L, int index)
{
    // Asking a number for its length would turn it into a text, hence the block first; a
    // light user data has a block but no length.
    void* block = lua_touserdata(L, index);
    if (!block)
        return nullptr;
    const std::size_t length = lua_objlen(L, index);
    return length != 0 && length != sizeof(void*) ? block : nullptr;
}

// An object of type T for a script, built by construct(place) with place either the
// address in a new user data (a value, left on the stack without a class: the push of its
// type gives it one, see PushUserType) or ScriptMemory (any other type).
template <typename T, typename Construct> T* NewScriptObject(lua_State* L, Construct construct)
{
    if constexpr (IsScriptValue<T>)
    {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignof(void*));
        return construct(lua_newuserdata(L, ValueLength<T>));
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
