#include "game/RegisterComponentTypes.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerBase.h"
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaState.h"
#include "scripting/bindings/HxComponentsPackage.h"
#include "tests/game/LayerFileLevel.h"
#include "tests/game/ObjectSystems.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Records the debug messages the triggers print, with the frame they came in.
class MessageClock : public Hx::IDebugDraw
{
public:
    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3&, const Hx::Vec3&) override {}
    void VSetShapeColor(const Hx::Vec3&) override {}
    void VDrawPoint(const Hx::Vec3&) override {}
    void VAddScreenText(const char* text, const Hx::Vec4&, float) override
    {
        shown.push_back({text, Hx::Core::GetInstance()->GetFrameNumber()});
    }

    struct Shown
    {
        std::string text;
        int frame;
    };
    std::vector<Shown> shown;
};

std::vector<Vo::CheckpointLogic*> Gates(const Hx::Factory_& factory)
{
    std::vector<Vo::CheckpointLogic*> gates;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "Checkpoint")
            gates.push_back(static_cast<Vo::CheckpointLogic*>(
                slot.object->GetComponent(Vo::CheckpointLogic::ComponentId)));
    return gates;
}

int CountGhosts(const Hx::Factory_& factory)
{
    int ghosts = 0;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "checkpoint_ghost")
            ++ghosts;
    return ghosts;
}

// A car object driven down the road of the sample level, one unit a frame at 60 frames a
// second: the sphere at the start begins the chain whose delay passes "go" on in a later frame,
// the two gates are used in turn, the second arming the first again, and the ghosts they send
// off go away by themselves. The frames are fixed: at the machine's pace the sphere's checks,
// one per 0.1 s of engine time, can all miss the 19 frames the car spends inside it, and how
// many ghosts are left would depend on the machine.
TEST(TriggerLevel, ACarDrivenThroughTheSampleLevelRunsItsWiring)
{
    Hx::Core* core = Hx::Core::Create();
    {
        Debug::GlobalLogger logger;
        MessageClock clock;
        Hx::IDebugDraw::SetCurrent(&clock);
        Hx::LuaState lua;
        const ObjectSystems systems(*core, lua);
        Hx::Factory_* factory = systems.factory;
        Hx::GameStateManager_* states = systems.states;
        auto* triggers = new Vo::TriggerManager;
        core->AddSystem(triggers, true);
        // The checkpoints' ghosts run as level markers.
        core->AddSystem(new Hx::EnumLogicManager_, true);
        states->RegisterLevel(new LayerFileLevel("Levels/triggers.xml"), "TriggerSampleLevel");
        states->ChangeLevelTo("TriggerSampleLevel");
        Hx::ConfigFile config("core_config");
        core->ConfigureSystems(config);
        core->InitializeSystems();
        core->UseFixedStep(60);
        while (Gates(*factory).empty() && core->GetFrameNumber() < 10)
            core->Update();
        const std::vector<Vo::CheckpointLogic*> gates = Gates(*factory);
        ASSERT_EQ(gates.size(), 2u);
        Vo::CheckpointLogic* first = gates[0]->resetsOthers ? gates[1] : gates[0];
        Vo::CheckpointLogic* resetting = gates[0]->resetsOthers ? gates[0] : gates[1];

        // Marks on the chain: the triggers the zone and the delay reach.
        for (Vo::TriggerBase* trigger : triggers->GetTriggers())
            if (trigger->GetIncoming() == "start" || trigger->GetIncoming() == "go")
                trigger->SetDebugMessage(trigger->GetIncoming());

        Hx::GameObject* car = factory->CreateGameObject();
        factory->SetObjectName(car->GetHandle(), "Car");
        car->Initialize(0);
        bool firstUsedBeforeLap = false;
        for (int y = 0; y <= 125; ++y)
        {
            car->GetTransform().SetPos(Hx::Vec3(0, static_cast<float>(y), 0));
            core->Update();
            if (y == 100)
                firstUsedBeforeLap = first->IsUsed();
        }
        EXPECT_TRUE(firstUsedBeforeLap);
        EXPECT_FALSE(first->IsUsed());
        EXPECT_TRUE(resetting->IsUsed());
        // Each gate sends off ghosts that live 1.5, 1.2, 0.9, 0.6 and 0.3 s. The first gate's
        // are 65 frames (1.08 s) old: two are left; the second gate's five are 5 frames old.
        EXPECT_EQ(CountGhosts(*factory), 2 + 5);

        // Three seconds outlast the delay and the ghosts.
        const double start = core->GetTime();
        while (core->GetTime() - start < 3.0)
            core->Update();
        EXPECT_EQ(CountGhosts(*factory), 0);
        // "go" reaches the announcer and the tutorial text.
        std::string order;
        for (const MessageClock::Shown& shown : clock.shown)
            order += shown.text + " ";
        EXPECT_EQ(order, "start go go ");
        ASSERT_EQ(clock.shown.size(), 3u);
        EXPECT_GT(clock.shown[1].frame, clock.shown[0].frame);

        Hx::IDebugDraw::SetCurrent(nullptr);
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
    }
    Hx::Core::Destroy();
}

} // namespace
