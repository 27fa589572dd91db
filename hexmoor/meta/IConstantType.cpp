#include "hexmoor/meta/IConstantType.h"

#include <lua.hpp>

namespace Hx
{

namespace
{

// A plain pointer, so the list is empty before any record's constructor runs, whatever the
// order in which the modules' records are made.
const IConstantType* newest = nullptr;

} // namespace

IConstantType::IConstantType() : next(newest)
{
    newest = this;
}

IConstantType::~IConstantType()
{
    // Records live to the end of the run; one that goes sooner must not stay reachable.
    for (const IConstantType** at = &newest; *at; at = &(*at)->next)
        if (*at == this)
        {
            *at = next;
            break;
        }
}

const IConstantType* IConstantType::First()
{
    return newest;
}

void IConstantType::PublishNumber(lua_State* L, const char* name, double value)
{
    lua_pushnumber(L, value);
    lua_setglobal(L, name);
}

} // namespace Hx
