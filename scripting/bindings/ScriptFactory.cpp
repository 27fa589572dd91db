#include "scripting/bindings/ScriptFactory.h"

#include "hexmoor/levels/Factory.h"
#include "scripting/ScriptArguments.h"

namespace Hx::Script
{

// Argument 1 is the class table or the factory: the script's first value is #2.

GameObject* CreateObjectL(lua_State* L, const char* blueprint)
{
    ScriptArguments::Text(L, "CreateObjectL", 2, blueprint);
    return G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
}

void AddBlueprint(Factory_* self, lua_State* L, const char* file)
{
    self->AddBlueprint(ScriptArguments::Text(L, "AddBlueprint", 2, file));
}

void DestroyAllGameObjects()
{
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
}

} // namespace Hx::Script
