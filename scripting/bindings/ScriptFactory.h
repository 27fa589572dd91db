#pragma once

struct lua_State;

namespace Hx
{
class Factory_;
class GameObject;
} // namespace Hx

// The script class Factory_'s functions that act on the process's factory or take a text
// the factory cannot take as nil: a nil blueprint or file name is a script error.
namespace Hx::Script
{

// The object made from the blueprint, not yet initialised; null without a factory or
// when the factory cannot make it.
GameObject* CreateObjectL(lua_State* L, const char* blueprint);
void AddBlueprint(Factory_* self, lua_State* L, const char* file);
void DestroyAllGameObjects();

} // namespace Hx::Script
