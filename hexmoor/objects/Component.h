#pragma once
#include "hexmoor/objects/IntrusiveList.h"

namespace Data
{
class IDataStream;
}

namespace Hx
{

class GameObject;
class HexialValue;
class IStream;
class ReflectionVisitorInterface;
struct ComponentSiblingList;

// Activation modes: the game state manager holds the current one and every component
// applies it.
enum ActivationMode : int
{
    ActivationPlay = 0,
    ActivationPause = 1,
    ActivationDevPause = 2,
};

// The base of every component: data and behaviour owned by one game object. A component is
// active (in the update list of the system that drives it) exactly when it is enabled for
// the current mode and its object is awake; a sleeping component stays active in developer
// pause. Several components of one type on an object form a chain in joining order.
class Component
{
public:
    // The cached id of a component the factory did not make.
    static constexpr int UnknownId = 0xFFFF;

    enum ActivationStatus : int
    {
        Activated = 0,
        Deactivated = 1,
        NeverActivated = 2,
    };

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual int VGetID() = 0;
    virtual unsigned VGetVersion() = 0;
    // The text data stream form; the caller has already read the version.
    virtual void VLoad(Data::IDataStream& stream, unsigned version) {}
    virtual void VStreamOut(Data::IDataStream& stream) {}
    // The plain data-map forms; nothing in the engine calls them.
    virtual HexialValue* VSerializeOut(HexialValue* value, bool flag) { return nullptr; }
    virtual void VSerializeIn(HexialValue* value, bool byName) {}
    // Writes the component into its node of a level layer object; the blueprint's node of the
    // same component is at hand for comparison.
    virtual void VSaveToLevelLayer(HexialValue* objectComponent, HexialValue* blueprintComponent);
    virtual void VReflect(ReflectionVisitorInterface* visitor) {}
    // Leaves the sibling chain.
    virtual ~Component();
    // Once the owning object is complete.
    virtual void VInitialize(int arg) {}
    // The type's own values, after the header that Serialize handles.
    virtual void VSerialize(IStream* stream, unsigned version) {}
    virtual void VActivate() = 0;
    virtual void VDeactivate() = 0;
    virtual void VOnSleep() {}
    virtual void VOnAwake() {}

    Component* Next() const { return nextSibling; }

    // Sets the owner of every member of the chain and initialises it.
    void Initialize(int arg);

    void CreateSiblingList();
    // Leaves the current chain and joins the end of `head`'s.
    void JoinSiblingList(Component* head);
    void LeaveSiblingList();
    ComponentSiblingList* GetSiblingList() const { return siblingList; }

    void SetActiveState(int state);
    void UpdateActivation();
    void SetSiblingsActiveState(int state);
    // Used once by the object's Initialize: members become activatable and are activated.
    void ActivateSiblings();
    void Sleep();
    void Awake();
    // Leaves the system's list at once, whatever the mode: for removal and destruction.
    void DeactivateIfActive();

    // The versioned exchange shared by all types: reads, writes or updates, as the stream does.
    void Serialize(IStream* stream, const char* typeName);

    GameObject* GetOwner() const { return owner; }
    void SetOwner(GameObject* object) { owner = object; }
    int GetComponentId() const { return componentId; }
    void SetComponentId(int id) { componentId = id; }
    int GetActiveState() const { return activeState; }
    bool IsActive() const { return isActive; }
    int GetActivationStatus() const { return activationStatus; }
    bool IsAsleep() const { return asleep != 0; }
    bool IsEnabledFor(int mode) const;
    void SetEnabledFor(int mode, bool enabled);

    // The link of the list of the system that updates the component while it is active.
    IntrusiveLink<Component> systemLink;

protected:
    GameObject* owner = nullptr;

private:
    // Every member of the chain from its first, or the component alone when it has none.
    template <typename Visit> void ForEachSibling(Visit visit);
    void DeactivateStep();
    void ActivateStep();
    bool ShouldSleep() const { return asleep != 0 && activeState != ActivationDevPause; }

    Component* nextSibling = nullptr;
    ComponentSiblingList* siblingList = nullptr;
    int activeState = ActivationPlay;
    bool enabledInPlay = true;
    bool enabledInPause = true;
    bool enabledInDevPause = true;
    bool isActive = false;
    int activationStatus = NeverActivated;
    int asleep = 0;
    int componentId = UnknownId;
};

// The list type of the systems that update components.
using ComponentList = IntrusiveList<Component, &Component::systemLink>;

} // namespace Hx
