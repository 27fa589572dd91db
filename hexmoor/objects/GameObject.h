#pragma once
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IntrusiveList.h"
#include "hexmoor/objects/Transform.h"

#include <string>
#include <vector>

namespace Hx
{

class Component;
class Factory_;
class HexialValue;
class ReflectionVisitorInterface;

// The engine's entity: a named set of components with an embedded transform, optionally the
// child of another object. The factory creates, holds and deletes every object; an object
// holds its components, applies the activation mode and sleep to them, and reads and writes
// itself in the data-map forms of blueprints and level layers.
class GameObject
{
public:
    // The link in the parent's child list.
    IntrusiveLink<GameObject> siblingLink;

    using ChildList = IntrusiveList<GameObject, &GameObject::siblingLink>;

    enum InitState : int
    {
        Initialized = 0,
        SleepWhileInitializing = 2,
        NotInitialized = 3,
    };

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Once: initialises the transform, every component and every child, then applies the
    // game's mode. A second call does nothing. While any object initialises, the factory
    // deletes nothing at once (see Factory_::DestroyAllGameObjects).
    void Initialize(int arg);
    static bool IsAnyInitializing() { return initializing > 0; }
    void Sleep();
    void Awake();
    // Children are not visited; the factory applies a mode change to every object.
    void SetActiveState(int mode);

    Transform& GetTransform() { return transform; }
    // Id 0 gives the transform; otherwise the first component of the id (the head of its
    // chain), or null.
    Component* GetComponent(int componentId);
    // A new component of the id from its creator, uninitialised: it joins the chain of the
    // type when the object has one. Id 0 gives the transform and makes nothing.
    Component* AddComponent(int componentId);
    template <typename T> T* AddComponent() { return static_cast<T*>(AddComponent(T::ComponentId)); }
    // For a component alone of its type.
    void RemoveComponent(Component* component);
    const std::vector<Component*>& GetComponents() const { return components; }

    // Appends the object to the parent's children; a null parent changes nothing.
    void SetParentObject(GameObject* parentObject);
    GameObject* GetParent() const { return parent; }
    const ChildList& GetChildren() const { return children; }
    void DestroyChildren();

    void NameObject(const std::string& newName);
    void UnnameObject();
    const std::string& GetName() const { return name; }
    const std::string& GetBlueprintName() const { return blueprintName; }
    void SetBlueprintName(const std::string& text) { blueprintName = text; }
    int GetObjectId() const { return objectId; }
    const GameObjectHandle& GetHandle() const { return handle; }
    int GetInitState() const { return initState; }
    int GetActiveState() const { return activeState; }
    bool IsAsleep() const { return asleep != 0; }

    // Queues the object (children first) for deletion at the factory's next update.
    void Destroy();
    // Destroys the topmost ancestor, and so the whole hierarchy.
    void DestroyEntity();
    // Writes the object as a blueprint (or text object file) of that name; false when it fails.
    bool Save(const char* saveName);

    // The transform's group with every component's group inside it.
    void Reflect(ReflectionVisitorInterface* visitor);

    // Reads "Components" and "Children" of a blueprint node (update false) or of a level
    // layer entry (update true, which changes the components the object already has).
    static void SerializeIn(HexialValue* node, GameObject* object, bool update);
    static void SerializeInComponents(HexialValue* node, GameObject* object, bool update);
    static void SerializeInChildren(HexialValue* node, GameObject* parentObject);
    // The blueprint form of the object (children are not written).
    static void SerializeOut(HexialValue* node, GameObject* object);
    // Writes the object into a level layer's "GameObject" node, against its blueprint.
    static void SaveToLevelLayerFile(HexialValue* objectNode, GameObject* object, bool keepEmptyComponents);

private:
    friend class Factory_;

    GameObject();
    ~GameObject();

    // Leaves the parent's child list, so nothing walks into this object once it is gone.
    void DetachFromParent();

    std::vector<Component*> components;
    GameObjectHandle handle;
    int initState = NotInitialized;
    int activeState = 0;
    int asleep = 0;
    std::string name;
    std::string blueprintName;
    int objectId;
    Transform transform;
    GameObject* parent = nullptr;
    ChildList children;

    // Initialize calls running, nested ones included.
    static int initializing;
};

} // namespace Hx
