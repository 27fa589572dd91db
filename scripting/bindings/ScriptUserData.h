#pragma once

struct lua_State;

namespace Hx::Script
{

// The binding's push of an object's address as user data (tolua_pushusertype) and its taking
// of a pushed object into the collector's care (tolua_register_gc), doing what the run time
// does with fewer steps. The run time finds a class's tables by their names, hashing the
// texts again at every call; these find them once per state and keep them in the registry
// under the address of the name (the names are text constants of the generated code). An
// address pushed before under the same class gets its user data again (one user data per
// address, so that a script sees one object as one value); a new address gets new user data
// exactly as the run time makes it. An address known under another class is left to the run
// time. A math value (ScriptValues.h) is pushed by making it: the push gives the new user
// data its class, and taking it into the collector's care is nothing to do; a value a
// function got as an argument and returns by reference comes back as that argument. The
// generated bindings call these in place of the run time's (see the glue headers).
void PushUserType(lua_State* L, void* value, const char* type);
int RegisterGc(lua_State* L, int index);

// The address an argument stands for (tolua_tousertype): a value's block, the address held
// in any other user data, the run time's own conversion for anything else.
void* ToUserType(lua_State* L, int index, void* otherwise);

// Makes tolua.cast safe for values, whose user data hold no address for the run time to read.
void GuardValueCasts(lua_State* L);

// Forgets the value classes the pushes remember: a closed state's registry and metatables
// may be reused as other tables' memory.
void ForgetValueClasses();

} // namespace Hx::Script
