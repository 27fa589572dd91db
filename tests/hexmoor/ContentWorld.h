#pragma once
#include "tests/hexmoor/ObjectWorld.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/LevelLayerManager.h"

#include <filesystem>

// An object world on the game's own data tree, as start-up builds it: the spawner
// registered, the configuration read and the blueprints of the object manifest loaded.
struct ContentWorld : ObjectWorld
{
    ContentWorld() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                  new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        Hx::ConfigFile config("core_config");
        for (Hx::ISystem* system : std::initializer_list<Hx::ISystem*>{&layers, &factory, &states})
        {
            config.SetSection(system->VName());
            system->VReadConfig(config);
        }
        layers.VInitialize();
        states.VInitialize();
        factory.LoadBlueprintManifest("Objects/objects.manifest");
        factory.RebuildFastBlueprintLookupMap();
    }
    ~ContentWorld()
    {
        states.VShutdown();
        layers.VShutdown();
        std::filesystem::current_path(previous);
    }

    Hx::LevelLayerManager layers;
    std::filesystem::path previous;
};
