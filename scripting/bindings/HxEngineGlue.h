#pragma once
// Included only by the generated binding of the engine package (HxEngine.pkg): the names
// the package uses, spelt as the generated code spells them.

#include "hexmoor/core/Console.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/math/D3DXVECTOR3.h"
#include "hexmoor/math/D3DXVECTOR4.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/Transform.h"
#include "scripting/bindings/ScriptFactory.h"
#include "scripting/bindings/ScriptGameObject.h"
#include "scripting/bindings/ScriptGameStateManager.h"
#include "scripting/bindings/ScriptGlobals.h"
#include "scripting/bindings/ScriptInput.h"
#include "scripting/bindings/ScriptMatrixAccess.h"
#include "scripting/bindings/ScriptTransform.h"
#include "scripting/bindings/ScriptTypeCheck.h"
#include "scripting/bindings/ScriptUserData.h"
#include "scripting/bindings/ScriptValues.h"
#include "scripting/bindings/ScriptVectorAccess.h"
#include "scripting/bindings/ScriptWindow.h"

#include <string>
#include <type_traits>
#include <tolua++.h>

// The generator keeps its keyword in the declarations it writes.
#define tolua_outside

// Argument checks and reads, pushes and collection of user data take the short ways of
// ScriptTypeCheck.h and ScriptUserData.h.
#define tolua_isusertype Hx::Script::IsUserType
#define tolua_tousertype Hx::Script::ToUserType
#define tolua_pushusertype Hx::Script::PushUserType
#define tolua_register_gc Hx::Script::RegisterGc

// Math values for scripts live in their user data, other objects come from malloc
// (ScriptValues.h, scripting/ScriptMemory.h).
#undef Mtolua_new
#undef Mtolua_delete
#define Mtolua_new(EXP)                                                                          \
    Hx::Script::NewScriptObject<std::remove_pointer_t<decltype(::new EXP)>>(                     \
        tolua_S, [&](auto place) { return ::new (place) EXP; })
#define Mtolua_delete(EXP) Hx::Script::Release(EXP)

using Component = Hx::Component;
using Factory_ = Hx::Factory_;
using GameObject = Hx::GameObject;
using GameObjectHandle = Hx::GameObjectHandle;
using GameStateManager_ = Hx::GameStateManager_;
using HexialDataMap = Hx::HexialDataMap;
using HexialValue = Hx::HexialValue;
using ISystem = Hx::ISystem;
using Level = Hx::Level;
using Mtx33 = Hx::Mtx33;
using Mtx44 = Hx::Mtx44;
using System = Hx::ISystem;
using Transform = Hx::Transform;
using Vec2 = Hx::Vec2;
using Vec3 = Hx::Vec3;
using Vec4 = Hx::Vec4;
using Window_ = Hx::Window_;
using namespace Hx::Script;

// The matrix constructors from one number replace the generated ones (see
// Hx::Script::NewMtx44FromNumber); each falls back to the overload before it, the
// constructor without arguments.
#define TOLUA_DISABLE_tolua_HxEngine_Mtx44_new01
#define TOLUA_DISABLE_tolua_HxEngine_Mtx44_new01_local
#define TOLUA_DISABLE_tolua_HxEngine_Mtx33_new01
#define TOLUA_DISABLE_tolua_HxEngine_Mtx33_new01_local

static int tolua_HxEngine_Mtx44_new00(lua_State* L);
static int tolua_HxEngine_Mtx44_new00_local(lua_State* L);
static int tolua_HxEngine_Mtx33_new00(lua_State* L);
static int tolua_HxEngine_Mtx33_new00_local(lua_State* L);

static int tolua_HxEngine_Mtx44_new01(lua_State* L)
{
    return NewMtx44FromNumber(L, tolua_HxEngine_Mtx44_new00);
}

static int tolua_HxEngine_Mtx44_new01_local(lua_State* L)
{
    return NewMtx44FromNumber(L, tolua_HxEngine_Mtx44_new00_local);
}

static int tolua_HxEngine_Mtx33_new01(lua_State* L)
{
    return NewMtx33FromNumber(L, tolua_HxEngine_Mtx33_new00);
}

static int tolua_HxEngine_Mtx33_new01_local(lua_State* L)
{
    return NewMtx33FromNumber(L, tolua_HxEngine_Mtx33_new00_local);
}
