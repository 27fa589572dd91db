#include "game/RegisterComponentTypes.h"
#include "tests/game/LayerFileLevel.h"
#include "tests/game/ObjectSystems.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ObjectTreeDump.h"
#include "hexmoor/objects/Transformer_.h"
#include "scripting/bindings/HxComponentsPackage.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaState.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<Hx::GameObject*> Markers(const Hx::Factory_& factory)
{
    std::vector<Hx::GameObject*> markers;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "ScriptedMarker")
            markers.push_back(slot.object);
    return markers;
}

// The core as start-up builds it, with the systems that objects, levels and Lua logic need,
// runs the level of scripted markers: each marker's initialize function runs once (it
// stands one unit up) and its update function once a frame (one unit along x each).
// The object tree is printed at the end, as --dump-objects prints it.
TEST(ScriptedLevel, LuaLogicRunsOnceAtInitialisationAndThenEveryFrame)
{
    testing::internal::CaptureStderr();
    Hx::Core* core = Hx::Core::Create();
    {
        Debug::GlobalLogger logger;
        Hx::LuaState lua;
        const ObjectSystems systems(*core, lua);
        Hx::Factory_* factory = systems.factory;
        Hx::GameStateManager_* states = systems.states;
        states->RegisterLevel(new LayerFileLevel("Levels/scripted.xml"), "ScriptedLevel");
        states->ChangeLevelTo("ScriptedLevel");
        Hx::ConfigFile config("core_config");
        core->ConfigureSystems(config);
        core->InitializeSystems();

        while (Markers(*factory).empty() && core->GetFrameNumber() < 10)
            core->Update();
        const int loaded = core->GetFrameNumber();
        ASSERT_EQ(Markers(*factory).size(), 2u);
        for (int frame = 0; frame < 20; ++frame)
            core->Update();

        const float expectedY[] = {0.0f, 10.0f};
        int index = 0;
        for (Hx::GameObject* marker : Markers(*factory))
        {
            SCOPED_TRACE(index);
            const Hx::Vec3& position = marker->GetTransform().GetLocalPos();
            EXPECT_EQ(position.x, static_cast<float>(core->GetFrameNumber() - loaded));
            EXPECT_EQ(position.y, expectedY[index++]);
            EXPECT_EQ(position.z, 1.0f);
        }
        // Blueprints, level file and scripts run without a single report.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        Hx::ObjectTreeDump::Print(*factory, stdout);

        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
    }
    Hx::Core::Destroy();
}

} // namespace
