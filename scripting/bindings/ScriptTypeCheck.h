#pragma once

struct lua_State;
struct tolua_Error;

namespace Hx::Script
{

// The binding's type check of user data (tolua_isusertype), with a memory of the answers it
// gave. The run time names the type of a value by looking its metatable up in the registry
// and, for a base or read-only form ("const Hx::Vec3" for a Vec3), in its table of super
// classes: several string lookups for every argument of every call. A metatable that was
// accepted for a type name once is accepted at once from then on; anything else goes to
// the run time as before. The generated bindings call it in place of the run time's check
// (see the packages' glue headers).
int IsUserType(lua_State* L, int index, const char* type, int acceptNone, tolua_Error* error);

// Forgets every answer: a closed state's metatables may be reused as other tables' memory.
void ForgetTypeChecks();

} // namespace Hx::Script
