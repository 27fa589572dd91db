#pragma once
#include "gameplay/triggers/TriggerBase.h"
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/GameObject.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Collects what triggers and zones draw: the screen texts in order (the debug messages,
// which the tests use as the record of which trigger ran when) and the outline calls.
class DrawRecorder : public Hx::IDebugDraw
{
public:
    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3&, const Hx::Vec3&) override { ++lines; }
    void VSetShapeColor(const Hx::Vec3&) override {}
    void VDrawPoint(const Hx::Vec3&) override {}
    void VDrawCircle(const Hx::Vec3&, const Hx::Vec3&, float) override { ++circles; }
    void VAddScreenText(const char* text, const Hx::Vec4& colour, float) override
    {
        texts.push_back(text);
        lastColour = colour;
    }

    std::vector<std::string> texts;
    Hx::Vec4 lastColour;
    int lines = 0;
    int circles = 0;
};

// A relay whose action runs a test's hook after the base action, so a chain can change the
// manager's lists while it runs.
class HookTrigger : public Vo::TriggerBase
{
public:
    void VOnTriggered() override
    {
        TriggerBase::VOnTriggered();
        if (hook)
            hook();
    }

    std::function<void()> hook;
};

// The factory with the trigger types, the trigger manager, the component manager and a
// draw recorder: enough to build trigger objects by hand and run frames.
class TriggerWorld : public testing::Test
{
public:
    TriggerWorld()
    {
        Hx::IDebugDraw::SetCurrent(&draw);
        Register<HookTrigger>();
        // Blueprints are read as the game's configuration says (XML).
        Hx::ConfigFile config("core_config");
        config.SetSection(factory.VName());
        factory.VReadConfig(config);
        factory.VInitialize();
    }
    ~TriggerWorld() override
    {
        factory.DestroyAllGameObjects();
        factory.VShutdown();
        Hx::IDebugDraw::SetCurrent(nullptr);
    }

    // T is made for its id (a HookTrigger stands for the plain relay).
    template <typename T> void Register()
    {
        factory.RegisterComponent(Hx::FindComponentType(T::ComponentId)->typeName, T::ComponentId,
                                  new Hx::ComponentCreator<T>);
    }

    // A new, active object with one trigger of type T; its debug message is `label`.
    template <typename T = Vo::TriggerBase>
    T* MakeTrigger(const std::string& label, const std::string& incoming, const std::string& outgoing,
                   Hx::Vec3 position = Hx::Vec3())
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        T* trigger = static_cast<T*>(object->AddComponent(T::ComponentId));
        trigger->SetIncoming(incoming);
        trigger->SetOutgoing(outgoing);
        trigger->SetDebugMessage(label);
        object->Initialize(0);
        return trigger;
    }

    Hx::GameObject* MakeNamed(const std::string& name, Hx::Vec3 position)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        factory.SetObjectName(object->GetHandle(), name);
        object->Initialize(0);
        return object;
    }

    // The debug messages shown since the last call, joined by spaces.
    std::string Ran()
    {
        std::string joined;
        for (const std::string& text : draw.texts)
            joined += (joined.empty() ? "" : " ") + text;
        draw.texts.clear();
        return joined;
    }

    DrawRecorder draw;
    Debug::GlobalLogger logger;
    Hx::Factory_ factory;
    Vo::TriggerManager triggers;
    Hx::ComponentManager_ components;
};
