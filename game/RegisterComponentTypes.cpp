#include "game/RegisterComponentTypes.h"

#include "graphics/components/Light.h"
#include "hexmoor/ComponentCreator.h"
#include "hexmoor/ComponentTypes.h"
#include "hexmoor/Factory.h"
#include "hexmoor/GameObjectSpawner.h"
#include "hexmoor/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "scripting/LuaLogic.h"

namespace
{

// The name comes from the engine's table of types, so a line names only the class and its id.
template <typename T> void Register(Hx::Factory_& factory, Hx::ComponentID id)
{
    if (const Hx::ComponentType* type = Hx::FindComponentType(id))
        factory.RegisterComponent(type->typeName, id, new Hx::ComponentCreator<T>);
}

} // namespace

// One line per type, in the order of the table in hexmoor/ComponentTypes.cpp; each
// subsystem adds the lines of its types as it builds them.
void RegisterComponentTypes(Hx::Factory_& factory)
{
    Register<Hx::Transform>(factory, Hx::CID_Transform);
    Register<Hx::GameObjectSpawner>(factory, Hx::CID_GameObjectSpawner);
    Register<Hx::LuaLogic>(factory, Hx::CID_LuaLogic);
    Register<Vo::BodyRigid>(factory, Hx::CID_BodyRigid);
    Register<Vo::ColliderOrientedBox>(factory, Hx::CID_ColliderOrientedBox);
    Register<Light>(factory, Hx::CID_Light);
}
