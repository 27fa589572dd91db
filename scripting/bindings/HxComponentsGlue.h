#pragma once
// Included only by the generated binding of the component-cast package (HxComponents.pkg).
// Every class of the package stands for a component reached through its component base,
// as the engine package pushes it; members reach the kind through its script interface.

#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "scripting/bindings/ScriptComponentCasts.h"
#include "scripting/bindings/ScriptTypeCheck.h"
#include "scripting/bindings/ScriptUserData.h"

#include <tolua++.h>

// The generator keeps its keyword in the declarations it writes.
#define tolua_outside

// Argument checks and reads, pushes and collection of user data take the short ways of
// ScriptTypeCheck.h and ScriptUserData.h.
#define tolua_isusertype Hx::Script::IsUserType
#define tolua_tousertype Hx::Script::ToUserType
#define tolua_pushusertype Hx::Script::PushUserType
#define tolua_register_gc Hx::Script::RegisterGc

using BodyAbstract = Hx::Component;
using ColliderAbstract = Hx::Component;
using ColliderOrientedBox = Hx::Component;
using Component = Hx::Component;
using Light = Hx::Component;
using StaticMesh = Hx::Component;
using Vec3 = Hx::Vec3;
using namespace Hx::Script;

// The static mesh's second base has nothing for scripts: reading it gives no value.
#define TOLUA_DISABLE_tolua_get_StaticMesh___Hx__Reflection__Editable__

static int tolua_get_StaticMesh___Hx__Reflection__Editable__(lua_State*)
{
    return 0;
}
