#pragma once

struct lua_State;

// Opens the component-cast package in a Lua state (generated from HxComponents.pkg), after
// the engine package. Returns 1.
int tolua_HxComponents_open(lua_State* L);
