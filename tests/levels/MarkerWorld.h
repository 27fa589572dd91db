#pragma once
#include "game/RegisterComponentTypes.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/hexmoor/TempFolder.h"

#include <string>

// The systems the level markers live in, with the game's component types. The factory is
// declared last, so it deletes its objects while the lists still exist.
struct MarkerWorld
{
    MarkerWorld()
    {
        RegisterComponentTypes(factory);
        factory.VInitialize();
    }
    ~MarkerWorld() { factory.VShutdown(); }

    // A new object with these components, initialised.
    Hx::GameObject* Make(std::initializer_list<int> componentIds, const Hx::Vec3& position = Hx::Vec3())
    {
        Hx::GameObject* object = factory.CreateGameObject();
        for (int id : componentIds)
            object->AddComponent(id);
        object->GetTransform().SetPos(position);
        object->Initialize(0);
        return object;
    }

    // XML blueprints from the text, read in the test's own data tree.
    void AddBlueprints(const TempFolder& folder, const std::string& text)
    {
        folder.Write("config/core_config.ini", "[Factory]\nObjectInFormat=xml\n");
        folder.Write("Objects/markers.xml", text);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.AddBlueprint("Objects/markers.xml");
    }

    Hx::GameObject* MakeCar(const Hx::Vec3& position)
    {
        Hx::GameObject* car = Make({}, position);
        car->NameObject("Car");
        return car;
    }

    template <typename T> static T* Get(Hx::GameObject* object)
    {
        return static_cast<T*>(object->GetComponent(T::ComponentId));
    }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::EnumLogicManager_ markers;
    Hx::Factory_ factory;
};
