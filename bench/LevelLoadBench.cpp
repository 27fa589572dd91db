/*
 * Times how fast objects are made from blueprints and levels are loaded, against two baselines:
 * empty objects for the creation benchmark and bare parsing for the level benchmark. Each
 * benchmark first builds a Tree, which writes the data files and makes their folder the working
 * directory. Those that create objects then build a World, whose factory reads its settings and
 * blueprints from there by relative path. That order is required, and it also means the World
 * shuts down before the Tree removes the folder.
 */
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string TransformElement(int x)
{
    // Only the x position varies; y and z stay 0, the scale is 1 and the orientation is the
    // identity matrix.
    return "<Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
           "<Vector3 name=\"position\"><Float value=\"" +
           std::to_string(x) +
           "\"/><Float value=\"0\"/><Float value=\"0\"/></Vector3>"
           "<Vector3 name=\"scale\"><Float value=\"1\"/><Float value=\"1\"/><Float value=\"1\"/></Vector3>"
           "<Matrix3x3 name=\"orientation\"><Float value=\"1\"/><Float value=\"0\"/><Float value=\"0\"/>"
           "<Float value=\"0\"/><Float value=\"1\"/><Float value=\"0\"/><Float value=\"0\"/><Float "
           "value=\"0\"/>"
           "<Float value=\"1\"/></Matrix3x3></Transform>";
}

// A data tree in a temporary folder: a rig of four objects (a root with three parts) and a
// crate with a spawner, and a level file of 5,000 crates, each with its own position.
class Tree
{
public:
    Tree()
    {
        folder = MadeTemporaryFolder();
        // Kept before the move, so that the destructor can return to it.
        previous = fs::current_path();
        fs::current_path(folder);
        fs::create_directories("config");
        fs::create_directories("Objects");
        // World reads this section through the config name core_config, before its factory is
        // initialised.
        std::ofstream("config/core_config.ini") << "[Factory]\nObjectInFormat=xml\n";
        std::string parts;
        // Three references to the Part blueprint, so one Rig comes to 1 + 3 = 4 objects.
        for (int i = 0; i < 3; ++i)
            parts += "<Child><String name=\"Blueprint Name\">Part</String></Child>";
        std::ofstream("Objects/bench.xml")
            << "<GameObjectBlueprints>"
               "<GameObjectBlueprint name=\"Part\"><Components>"
            << TransformElement(1)
            << "</Components></GameObjectBlueprint>"
               "<GameObjectBlueprint name=\"Rig\"><Components>"
            << TransformElement(0) << "</Components><Children>" << parts
            << "</Children></GameObjectBlueprint>"
               "<GameObjectBlueprint name=\"Crate\"><Components>"
            << TransformElement(0)
            << "<GameObjectSpawner version=\"0\"><String name=\"Blueprint Name\">Part</String>"
               "<String name=\"Spawn Event\"></String><String name=\"Object Name\">Piece</String>"
               "</GameObjectSpawner></Components></GameObjectBlueprint>"
               "</GameObjectBlueprints>";
        // The stream is a local, so it is flushed and closed when the constructor ends, before a
        // benchmark opens the file.
        std::ofstream level("level.xml");
        level << "<?xml version=\"1.0\" ?>\n<LevelLayers><LevelLayer name=\"Crates\" "
                 "version=\"0\"><GameObjects>";
        // Each crate overrides the blueprint's position of (0, 0, 0): crate 0 stands at (0, 2, 3)
        // and crate 4999 at (4999, 2, 3).
        for (int i = 0; i < 5000; ++i)
            level << "<GameObject blueprint=\"Crate\"><Components><Transform><Vector3 name=\"position\">"
                     "<Float value=\""
                  << i
                  << "\"/><Float value=\"2\"/><Float "
                     "value=\"3\"/></Vector3></Transform></Components></GameObject>";
        level << "</GameObjects></LevelLayer></LevelLayers>\n";
    }
    ~Tree()
    {
        // Leaves the folder before deleting it, so the process is not left in a directory that is
        // gone.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

private:
    std::string folder;
    fs::path previous;
};

// The factory is declared last, so it is constructed after the managers and destroyed before them;
// its shutdown runs in the destructor's body, while all of them still exist.
struct World
{
    World()
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                  new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint("Objects/bench.xml");
        // Comes after the blueprints are added, so that the map is built with them in it.
        factory.RebuildFastBlueprintLookupMap();
    }
    ~World() { factory.VShutdown(); }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::LevelLayerManager layers;
    Hx::Factory_ factory;
};

// 2,500 rigs of four objects made from their blueprints, initialised, destroyed and
// deleted by the factory's end-of-frame update: 10,000 objects a round.
void CreateAndDestroyFromBlueprint(benchmark::State& state)
{
    Tree tree;
    World world;
    std::vector<Hx::GameObject*> rigs(2500);
    for (auto _ : state)
    {
        for (Hx::GameObject*& rig : rigs)
        {
            // One call makes the root and its parts, but only the root is kept, initialised and
            // destroyed here.
            rig = world.factory.CreateObject("Rig");
            rig->Initialize(0);
        }
        for (Hx::GameObject* rig : rigs)
            rig->Destroy();
        // Inside the timed loop, so deletion is part of the measured cost and destroyed rigs do
        // not pile up from round to round.
        world.factory.VUpdate(0.0f);
    }
    // 2,500 rigs of 4 objects are 10,000 items a round, the same count as in the empty-object
    // benchmark, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CreateAndDestroyFromBlueprint)->Unit(benchmark::kMillisecond);

// The peer: 10,000 empty objects, created and destroyed the same way.
void CreateAndDestroyEmpty(benchmark::State& state)
{
    Tree tree;
    World world;
    std::vector<Hx::GameObject*> objects(10000);
    for (auto _ : state)
    {
        for (Hx::GameObject*& object : objects)
        {
            // No blueprint is looked up and no components or children are asked for, which leaves
            // the bare cost of an object's life.
            object = world.factory.CreateGameObject();
            object->Initialize(0);
        }
        for (Hx::GameObject* object : objects)
            object->Destroy();
        world.factory.VUpdate(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CreateAndDestroyEmpty)->Unit(benchmark::kMillisecond);

// A level file of 5,000 objects loaded into its layer: parse, create, override, initialise.
void LoadLevelFile(benchmark::State& state)
{
    Tree tree;
    World world;
    for (auto _ : state)
    {
        Hx::LevelLayerFile* file = world.layers.LoadLayerFile("level.xml");
        // Unloading is kept off the clock: only the load is measured, though every round has to
        // undo it.
        state.PauseTiming();
        file->Clear();
        world.layers.UnloadLayerFile(file);
        // Lets the factory delete the cleared crates before the clock resumes, so their deletion
        // is not charged to the next load.
        world.factory.VUpdate(0.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(LoadLevelFile)->Unit(benchmark::kMillisecond);

// The part of it that is reading the file into a data map.
void ParseLevelFile(benchmark::State& state)
{
    // No World is needed, since parsing creates no game objects.
    Tree tree;
    for (auto _ : state)
    {
        // The map is freed at the end of each round with the clock running, so the time covers
        // releasing it as well as reading it.
        std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile("level.xml"));
        benchmark::DoNotOptimize(map.get());
    }
    // Counted per crate, as in LoadLevelFile, so the difference in time per item is what the load
    // spends beyond parsing.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(ParseLevelFile)->Unit(benchmark::kMillisecond);

} // namespace
