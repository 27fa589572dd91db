// Bytes as a ghost file (they come from disk and from other players): the replay system must
// refuse anything that is not a whole, consistent recording naming replayable blueprints, and
// a file it accepts must write back byte for byte and play its objects, name tags and all, for
// a few hundred frames, restart and play again, with names, slots and ticks anything at all:
// nothing may crash, hang or read out of range, and the objects alive stay within what one
// replay may make. The reader alone is fuzzed faster by GhostFileParseFuzz.cpp.
#include "FuzzWorkingFolder.h"
#include "graphics/animation/AnimBasic.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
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
#include "levels/PlayerName.h"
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

// The systems replays live in, with the game's ghost blueprints, made once: the replay system
// too, as a game keeps it from race to race (it sets aside its whole recording buffer once).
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
        Register<Vo::PlayerName>(factory);
        Register<Text>(factory);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/replay.xml");
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/tags.xml");
    }

    // Deletes what was destroyed; the objects left must be those of at most the replay's
    // objects at once (a ghost car is one object with its wheels and its name tag).
    void Settle()
    {
        factory.VUpdate(0.0f);
        if (factory.GetObjectTable().GetLiveCount() > static_cast<int>(Vo::GhostFile::MaxLiveObjects) * 8)
            std::abort();
    }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    Vo::ReplayManager_ replays;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ReplayWorld world;
    std::ofstream("input.TzGhostBin", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Vo::ReplayManager_& replays = world.replays;
    replays.VInitialize();
    if (replays.LoadGhostFromFile("input.TzGhostBin", 1, 0))
    {
        std::vector<uint8_t> written;
        Vo::GhostFile::Write(replays.GetGhostReplay(0)->GetData(), written);
        if (written.size() != size || !std::equal(written.begin(), written.end(), data))
            std::abort();
        replays.PlayGhostReplays();
        for (int frame = 0; frame < 300; ++frame)
        {
            replays.SetNameTagFadeRising(frame < 200);
            replays.VUpdate(frame % 7 == 0 ? 0.2f : 1.0f / 60.0f);
            world.Settle();
        }
        replays.RestartGhostReplays();
        replays.PlayGhostReplays();
        for (int frame = 0; frame < 60; ++frame)
        {
            replays.VUpdate(0.06f);
            world.Settle();
        }
    }
    replays.VShutdown();
    world.factory.DestroyAllGameObjects();
    world.factory.VUpdate(0.0f);
    return 0;
}
