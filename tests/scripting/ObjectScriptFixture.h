#pragma once
#include "graphics/components/Light.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "scripting/bindings/HxComponentsPackage.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaLogic.h"
#include "tests/scripting/ScriptFixture.h"

#include <tolua++.h>

// A script state as start-up prepares it (both packages, the start-up script of content/)
// beside the systems objects live in, with the transform, the Lua logic and the component
// kinds that the casts know registered and the content blueprints loaded. The factory is
// declared last, so it deletes its objects while the lists and the Lua state still exist.
class ObjectScriptFixture : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        tolua_HxComponents_open(L);
        lua.executeInitScript();
        luaComponents.VInitialize();
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Hx::LuaLogic", Hx::CID_LuaLogic, new Hx::ComponentCreator<Hx::LuaLogic>);
        factory.RegisterComponent("Vo::BodyRigid", Hx::CID_BodyRigid,
                                  new Hx::ComponentCreator<Vo::BodyRigid>);
        factory.RegisterComponent("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox,
                                  new Hx::ComponentCreator<Vo::ColliderOrientedBox>);
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        Hx::ConfigFile config("core_config");
        config.SetSection(factory.VName());
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.LoadBlueprintManifest("Objects/objects.manifest");
    }
    void TearDown() override { factory.VShutdown(); }

    // A new object with the components of the ids, not yet initialised.
    Hx::GameObject* MakeObject(std::initializer_list<int> ids = {})
    {
        Hx::GameObject* object = factory.CreateGameObject();
        for (int id : ids)
            object->AddComponent(id);
        return object;
    }

    // Publishes the engine object to scripts as a global of that type.
    void SetGlobal(const char* name, void* object, const char* type)
    {
        tolua_pushusertype(L, object, type);
        lua_setglobal(L, name);
    }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::LuaComponentManager luaComponents;
    Hx::Factory_ factory;
};
