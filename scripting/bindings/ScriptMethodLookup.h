#pragma once

struct lua_State;

namespace Hx::Script
{

// Gives every class of the opened packages a faster member lookup (obj:Method(), obj.field)
// that finds what the binding run time's own lookup finds. The run time's lookup first asks
// whether the key is a number, which for every method name means an attempt to read the name
// as one; this one goes the same way (the object's own fields, then each class up the chain)
// for names, and leaves every other case (numbers, properties, nothing found) to the run
// time. Classes opened after the call keep the run time's lookup.
void SpeedUpMethodLookup(lua_State* L);

} // namespace Hx::Script
