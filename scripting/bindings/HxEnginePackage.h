#pragma once

struct lua_State;

// Opens the engine package of module Hx in a Lua state (generated from HxEngine.pkg).
// Returns 1.
int tolua_HxEngine_open(lua_State* L);
