// Bytes as a ghost file (they come from disk and from other players): the replay system must
// refuse anything that is not a whole, consistent recording, and a file it accepts must write
// back byte for byte and play its objects for a few hundred frames, restart and play again,
// with names, slots and ticks anything at all: nothing may crash, hang or read out of range.
#include "FuzzWorkingFolder.h"
#include "graphics/animation/AnimBasic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "levels/FailedReplayCar.h"
#include "levels/GhostFile.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{

template <typename T> void Register(Hx::Factory_& factory)
{
    factory.RegisterComponent(Hx::FindComponentType(T::ComponentId)->typeName, T::ComponentId,
                              new Hx::ComponentCreator<T>);
}

// The systems replays live in, with the game's ghost blueprints, made once.
struct ReplayWorld
{
    ReplayWorld()
    {
        FuzzWorkingFolder::EnterWithXmlBlueprints();
        Register<Hx::Transform>(factory);
        Register<RenderMesh>(factory);
        Register<AnimBasic>(factory);
        Register<Vo::ReplayPlayer>(factory);
        Register<Vo::FailedReplayCar>(factory);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/replay.xml");
    }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ReplayWorld world;
    std::ofstream("input.TzGhostBin", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        Vo::ReplayManager_ replays;
        replays.VInitialize();
        if (replays.LoadGhostFromFile("input.TzGhostBin", 1))
        {
            std::vector<uint8_t> written;
            Vo::GhostFile::Write(replays.GetGhostReplay(0)->GetData(), written);
            if (written.size() != size || !std::equal(written.begin(), written.end(), data))
                std::abort();
            replays.PlayGhostReplays();
            for (int frame = 0; frame < 300; ++frame)
            {
                replays.VUpdate(frame % 7 == 0 ? 0.2f : 1.0f / 60.0f);
                world.factory.VUpdate(0.0f);
            }
            replays.RestartGhostReplays();
            replays.PlayGhostReplays();
            for (int frame = 0; frame < 60; ++frame)
            {
                replays.VUpdate(0.06f);
                world.factory.VUpdate(0.0f);
            }
        }
        replays.VShutdown();
    }
    world.factory.DestroyAllGameObjects();
    world.factory.VUpdate(0.0f);
    return 0;
}
