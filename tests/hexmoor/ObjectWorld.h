#pragma once
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/objects/IEnumLogicMarker.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"

#include <functional>
#include <string>
#include <vector>

// What the probes did, in order: "<label> <hook>".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// An update component that records its hooks and runs an optional action in its update.
// Registered under CarLogic's id; it knows versions 0 and 1 of its data.
class Probe : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 1; }
    void VInitialize(int arg) override
    {
        Record("initialize " + std::to_string(arg));
        if (onInitialize)
            onInitialize(this);
    }
    void VSerialize(Hx::IStream* stream, unsigned version) override
    {
        if (version > 1)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Probe::VSerialize",
                           "unrecognized version on Probe Serializing <%u>\n", version);
            return;
        }
        readVersion = version;
        stream->Serialize(speed, "Speed", "Float");
        stream->Serialize(label, "Label", "String");
    }
    void VLoad(Data::IDataStream& stream, unsigned version) override
    {
        readVersion = version;
        stream.get(speed);
        stream.get(label);
    }
    void VStreamOut(Data::IDataStream& stream) override
    {
        stream.write(speed);
        stream.write(label);
    }
    void VUpdate(float dt) override
    {
        Record("update");
        lastDt = dt;
        if (onUpdate)
            onUpdate(this);
    }
    void VOnActivate() override { Record("activate"); }
    void VOnDeactivate() override { Record("deactivate"); }
    void VOnSleep() override { Record("sleep"); }
    void VOnAwake() override { Record("awake"); }
    void VOnDevPauseBegin() override { Record("devpause begin"); }
    void VOnDevPauseEnd() override { Record("devpause end"); }

    void Record(const std::string& hook) { Journal().push_back(label + " " + hook); }

    std::string label = "probe";
    float speed = 1.0f;
    float lastDt = -1.0f;
    unsigned readVersion = 99;
    std::function<void(Probe*)> onUpdate;
    std::function<void(Probe*)> onInitialize;
};

// A level marker for the enum-logic manager, under EnumLogic's id.
class Marker : public Hx::IEnumLogicMarker
{
public:
    static constexpr int ComponentId = Hx::CID_EnumLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override { Hx::EnumLogicManager_::GetInstance()->Add(this); }
    void VDeactivate() override { Hx::EnumLogicManager_::GetInstance()->Remove(this); }
    void Update(float dt) override { Journal().push_back("marker " + std::to_string(dt)); }
    void Start(float, float) override {}
    void SetColours(const Hx::Vec4&, const Hx::Vec4&) override {}
};

// The systems objects live in, with the transform, the probe and the marker registered.
// The factory is declared last, so it deletes its objects while the lists still exist.
struct ObjectWorld
{
    ObjectWorld()
    {
        Journal().clear();
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Probe", Probe::ComponentId, new Hx::ComponentCreator<Probe>);
        factory.RegisterComponent("Marker", Marker::ComponentId, new Hx::ComponentCreator<Marker>);
        factory.VInitialize();
    }
    ~ObjectWorld() { factory.VShutdown(); }

    // A new object, not yet initialised, with probes labelled from firstLabel on.
    Hx::GameObject* MakeObject(int probes = 0, const char* firstLabel = "a")
    {
        Hx::GameObject* object = factory.CreateGameObject();
        for (int i = 0; i < probes; ++i)
            static_cast<Probe*>(object->AddComponent(Probe::ComponentId))->label =
                std::string(1, firstLabel[0] + i);
        return object;
    }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::EnumLogicManager_ markers;
    Hx::Factory_ factory;
};
