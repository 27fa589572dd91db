#pragma once
#include "frontend/menus/MenuButton.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/Transform.h"

// A factory that makes menu items as the game does: the types of a menu item registered and
// the factory's section of core_config read (blueprints in XML). Blueprints are the caller's.
inline void SetUpMenuFactory(Hx::Factory_& factory)
{
    factory.RegisterComponent("Hx::Transform", Hx::CID_Transform, new Hx::ComponentCreator<Hx::Transform>);
    factory.RegisterComponent("Text", Hx::CID_Text, new Hx::ComponentCreator<Text>);
    factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
    factory.RegisterComponent("MenuButton", Hx::CID_MenuButton, new Hx::ComponentCreator<MenuButton>);
    Hx::ConfigFile config("core_config");
    config.SetSection(factory.VName());
    factory.VReadConfig(config);
    factory.VInitialize();
}
