#pragma once
#include "audio/ISoundEmitter.h"
#include "hexmoor/meta/RTTIUser.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>

namespace Hx
{

// Makes its object a sound object: registered under the object's name, it may start its
// event when it starts, and while active the sound system places it at its object every
// frame and feeds it the change of its distance to the listener.
class Phantom : public Component, public RTTIUser<Phantom>, public ISoundEmitter
{
public:
    static constexpr int ComponentId = CID_Phantom;

    Phantom() = default;
    // Stops the object's sounds and unregisters it.
    ~Phantom() override;

    int VGetID() override { return ComponentId; }
    // Data of any other version keeps its event name aside, and the emitter starts nothing.
    unsigned VGetVersion() override { return 2; }
    void VInitialize(int arg) override;
    void VSerialize(IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    void VRegisterProperties() override;
    RTTIInfo GetRTTIConst() override { return GetBoundRTTI(); }

    GameObject* VGetEmitterObject() override { return owner; }
    bool VIs3D() override { return is3D; }

    std::string GetEventName() const { return eventName; }
    void SetEventName(std::string name) { eventName = std::move(name); }
    bool Get3D() const { return is3D; }
    void Set3D(bool value) { is3D = value; }
    bool GetBegin() const { return beginPlaying; }
    void SetBegin(bool value) { beginPlaying = value; }

private:
    std::string legacyText;
    std::string eventName;
    bool is3D = false;
    bool beginPlaying = false;
    // The owning object's sound object once registered; 0 before.
    Snd::GameObjectId gameObjectId = 0;
    // The name it registered under: a dying object has lost its name by the time its
    // components go.
    std::string registeredName;
};

} // namespace Hx
