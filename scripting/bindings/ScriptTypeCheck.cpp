#include "scripting/bindings/ScriptTypeCheck.h"

#include <array>
#include <cstdint>
#include <functional>
#include <lua.hpp>
#include <tolua++.h>

namespace Hx::Script
{
namespace
{

// A metatable accepted for a type name, by address; the name is one of the text constants
// of the generated code, so its address names it.
struct Accepted
{
    const char* type;
    const void* metatable;
};

// Direct-mapped: a new answer replaces an older one in its place, which then is asked of the
// run time again when it is needed.
std::array<Accepted, 512> answers;

Accepted& PlaceOf(const char* type, const void* metatable)
{
    const size_t hash = std::hash<const void*>{}(type)*31 + std::hash<const void*>{}(metatable);
    return answers[(hash ^ (hash >> 9)) % answers.size()];
}

// The metatable of the user data at the index, or null for anything else.
const void* MetatableOf(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    return metatable;
}

} // namespace

int IsUserType(lua_State* L, int index, const char* type, int acceptNone, tolua_Error* error)
{
    const void* metatable = MetatableOf(L, index);
    if (metatable)
    {
        const Accepted& known = PlaceOf(type, metatable);
        if (known.type == type && known.metatable == metatable)
            return 1;
    }
    const int accepted = tolua_isusertype(L, index, type, acceptNone, error);
    // A type's metatable and its super classes never change once the packages are open.
    if (accepted && metatable)
        PlaceOf(type, metatable) = {type, metatable};
    return accepted;
}

void ForgetTypeChecks()
{
    answers.fill({nullptr, nullptr});
}

} // namespace Hx::Script
