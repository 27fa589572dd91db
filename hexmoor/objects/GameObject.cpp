/*
 * Carries a game object through its life: filled from data nodes, initialised, put to sleep or
 * switched between modes, written back out and destroyed. Each entry of components is the head of
 * a chain of one type; the transform is embedded and never in that vector, so the walks handle it
 * separately. Components present when Initialize runs get their owner there, are initialised and
 * then activated. Creating, naming, saving and queued deletion go through G::Factory and do
 * nothing without one.
 */
#include "hexmoor/objects/GameObject.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentSiblingList.h"

#include <algorithm>

namespace Hx
{

namespace
{

// Incremented before use, so the first object gets id 1; numbers are not given back when objects
// die.
int objectCounter = 0;

// Every member of the chain that starts at head, in order; the successor is read first, so
// the call may destroy the member.
template <typename Visit> void ForEachMember(Component* head, Visit visit)
{
    for (Component* member = head; member;)
    {
        Component* following = member->Next();
        visit(member);
        member = following;
    }
}

const char* ComponentTypeName(int id)
{
    return G::Factory ? G::Factory->GetComponentName(id).c_str() : "";
}

// Through the creator that made it, when a factory is there to know it.
void DestroyComponent(Component* component)
{
    if (G::Factory)
        G::Factory->DestroyComponent(component);
    else
        delete component;
}

} // namespace

GameObject::GameObject() : objectId(++objectCounter)
{
    // The embedded transform does not come from the factory, so its id is set here.
    transform.SetComponentId(CID_Transform);
}

GameObject::~GameObject()
{
    UnnameObject();
    // All components are deactivated before the first is destroyed, so no system still lists one
    // of them while its siblings are going away.
    for (Component* head : components)
        ForEachMember(head, [](Component* member) { member->DeactivateIfActive(); });
    transform.DeactivateIfActive();
    for (Component* head : components)
        ForEachMember(head, DestroyComponent);
    components.clear();
    DetachFromParent();
    // Children still linked here are orphaned, not deleted. Each pass takes the first again
    // because Remove changes the list, and clearing parent keeps the child's own destructor from
    // reaching back into this object.
    while (GameObject* child = children.First())
    {
        child->parent = nullptr;
        children.Remove(child);
    }
}

// A count and not a flag, because Initialize recurses into children: for a parent with one child
// it goes 0, 1, 2, 1, 0, and deletion stays off until the outermost call returns.
int GameObject::initializing = 0;

void GameObject::Initialize(int arg)
{
    // The transform's owner doubles as the "already started" mark. It is set before any component
    // runs, so a nested call from a component's initialisation returns here too.
    if (transform.GetOwner())
        return;
    // A component's initialisation may destroy every object, this one included, and this
    // one goes on with its next component afterwards: deletion waits until it is done.
    struct Running
    {
        Running() { ++initializing; }
        ~Running() { --initializing; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;
    initState = NotInitialized;
    transform.SetOwner(this);
    transform.VInitialize(arg);
    // By index: an initialising component may add components to its object.
    for (size_t i = 0; i < components.size(); ++i)
    {
        components[i]->SetOwner(this);
        ForEachMember(components[i],
                      [this, arg](Component* member)
                      {
                          member->SetOwner(this);
                          member->VInitialize(arg);
                      });
    }
    // Activation is a second pass, after the components' VInitialize calls, so that an activated
    // component finds its neighbours initialised. The children follow only when this object's own
    // components are active.
    transform.ActivateSiblings();
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->ActivateSiblings();
    for (GameObject* child = children.First(); child;)
    {
        GameObject* following = children.Next(child);
        child->Initialize(arg);
        child = following;
    }
    if (initState == SleepWhileInitializing)
    {
        // The state must change before the call, since Sleep returns at once while it reads
        // SleepWhileInitializing. A component that calls Sleep on its object during initialisation
        // moves the state from 3 to 2; here it becomes 0 and the postponed sleep is carried out.
        initState = Initialized;
        Sleep();
    }
    else
        initState = Initialized;
    // The mode is read only now, so a change made while the components were initialising is taken
    // into account.
    SetActiveState(GameStateManager_::GetCurrentMode());
}

void GameObject::Sleep()
{
    // Before initialisation has finished the wish is only noted, and no component is told; the end
    // of Initialize acts on it.
    if (initState == NotInitialized)
    {
        initState = SleepWhileInitializing;
        return;
    }
    if (initState == SleepWhileInitializing || asleep)
        return;
    // Children go to sleep before their parent, while Awake wakes the parent first. A child
    // already asleep returns at once from its own call.
    for (GameObject* child = children.First(); child;)
    {
        GameObject* following = children.Next(child);
        child->Sleep();
        child = following;
    }
    transform.Sleep();
    for (size_t i = 0; i < components.size(); ++i)
        ForEachMember(components[i], [](Component* member) { member->Sleep(); });
    // Set last, so the object still reports itself awake while its children and components are
    // being put to sleep.
    asleep = 1;
}

void GameObject::Awake()
{
    if (!asleep)
        return;
    transform.Awake();
    for (size_t i = 0; i < components.size(); ++i)
        ForEachMember(components[i], [](Component* member) { member->Awake(); });
    // Wakes every child, including one that was put to sleep on its own before the parent was.
    for (GameObject* child = children.First(); child;)
    {
        GameObject* following = children.Next(child);
        child->Awake();
        child = following;
    }
    asleep = 0;
}

void GameObject::SetActiveState(int mode)
{
    activeState = mode;
    transform.SetActiveState(mode);
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->SetSiblingsActiveState(mode);
}

Component* GameObject::GetComponent(int componentId)
{
    // Without this case a search for the transform would end in null, as it is not among the
    // components.
    if (componentId == CID_Transform)
        return &transform;
    for (Component* head : components)
        if (head->GetComponentId() == componentId)
            return head;
    return nullptr;
}

Component* GameObject::AddComponent(int componentId)
{
    if (componentId == CID_Transform)
        return &transform;
    Component* component = G::Factory ? G::Factory->CreateComponent(componentId) : nullptr;
    if (!component)
        return nullptr;
    // Keeps one entry per type: adding the same id twice leaves a single entry whose chain has two
    // members, and GetComponent goes on returning the older one.
    if (Component* head = GetComponent(componentId))
        component->JoinSiblingList(head);
    else
    {
        component->CreateSiblingList();
        components.push_back(component);
    }
    return component;
}

// Also sound for a member of a longer chain: its successor takes over the head's entry.
void GameObject::RemoveComponent(Component* component)
{
    if (!component || component == &transform)
        return;
    // Finds the entry whose chain contains the component, not only one that equals it. A component
    // of another object matches nothing and is left alone.
    const auto entry = std::find_if(components.begin(), components.end(),
                                    [component](Component* head)
                                    {
                                        for (Component* member = head; member; member = member->Next())
                                            if (member == component)
                                                return true;
                                        return false;
                                    });
    if (entry == components.end())
        return;
    // The entry is corrected while the component still exists, because its successor can't be read
    // after the destruction below. A later member needs no change here; its destructor takes it
    // out of the chain.
    if (*entry == component)
    {
        if (Component* successor = component->Next())
            *entry = successor;
        else
            components.erase(entry);
    }
    component->DeactivateIfActive();
    DestroyComponent(component);
}

void GameObject::SetParentObject(GameObject* parentObject)
{
    if (!parentObject || parentObject == this)
        return;
    // An object has one sibling link and so can be in only one child list: it must leave the old
    // one first. Setting the same parent again moves the object to the end of the list.
    DetachFromParent();
    parent = parentObject;
    parentObject->children.PushBack(this);
}

void GameObject::DetachFromParent()
{
    if (!parent)
        return;
    parent->children.Remove(this);
    parent = nullptr;
}

// The children stay linked until they are deleted, which the queue does before this object.
void GameObject::DestroyChildren()
{
    for (GameObject* child = children.First(); child; child = children.Next(child))
        child->Destroy();
}

void GameObject::NameObject(const std::string& newName)
{
    if (!G::Factory)
        return;
    // The old name is withdrawn first, so the object is not registered under two names.
    UnnameObject();
    G::Factory->SetObjectName(handle, newName);
}

void GameObject::UnnameObject()
{
    if (name.empty())
        return;
    // The factory is called while name still holds the text; clearing it afterwards makes a
    // repeated call do nothing.
    if (G::Factory)
        G::Factory->RemoveObjectName(name, this);
    name.clear();
}

void GameObject::Destroy()
{
    if (G::Factory)
        G::Factory->DestroyGameObject(this);
}

void GameObject::DestroyEntity()
{
    // Climbs until an object has no parent: from a grandchild that is two steps, and from a root
    // none, so the root destroys itself.
    GameObject* root = this;
    while (root->parent)
        root = root->parent;
    root->Destroy();
}

bool GameObject::Save(const char* saveName)
{
    return G::Factory && G::Factory->SaveObject(this, saveName);
}

void GameObject::Reflect(ReflectionVisitorInterface* visitor)
{
    visitor->VBeginGroup(ComponentTypeName(CID_Transform));
    transform.VReflect(visitor);
    for (Component* head : components)
    {
        visitor->VBeginGroup(ComponentTypeName(head->GetComponentId()));
        head->VReflect(visitor);
        visitor->VEndGroup();
    }
    visitor->VEndGroup();
}

// An unknown tag is reported and skipped, and the nodes after it are still read. The update flag
// goes to the components only; a Child entry creates a new object in either case.
void GameObject::SerializeIn(HexialValue* node, GameObject* object, bool update)
{
    if (!node || !object || !node->hasChildren())
        return;
    for (HexialValue* child = node->getFirstChild(); child; child = child->getNext())
    {
        const std::string& tag = child->getTypeName();
        if (tag == "Components")
            SerializeInComponents(child, object, update);
        else if (tag == "Children")
            SerializeInChildren(child, object);
        else
            Debug::Warning(3, __FILE__, __LINE__, "Hx::GameObject::SerializeIn",
                           "GameObject couldn't serialize in a <%s> node.\nValid nodes at this point: "
                           "<Components>, <Children>",
                           tag.c_str());
    }
}

void GameObject::SerializeInComponents(HexialValue* node, GameObject* object, bool update)
{
    if (!node || !object || !node->hasChildren() || !G::Factory)
        return;
    for (HexialValue* entry = node->getFirstChild(); entry; entry = entry->getNext())
    {
        const int id = G::Factory->GetComponentId(entry->getTypeName());
        // A type name the factory gives no id for is skipped without a warning.
        if (id < 0)
            continue;
        const char* typeName = ComponentTypeName(id);
        if (update)
        {
            // GetComponent returns the head of the chain, so an update reaches only the first
            // component of a type. The transform is always found here. A node without children
            // changes nothing.
            if (Component* existing = object->GetComponent(id))
            {
                if (entry->hasChildren())
                {
                    HexialUpdateStream stream(entry);
                    existing->Serialize(&stream, typeName);
                }
                continue;
            }
        }
        // An update may add a type the object lacks only when the level layer manager permits it;
        // reading a blueprint always adds.
        if (update && !LevelLayerManager::AddsComponentsFromLevelFiles())
            continue;
        // Two nodes of one type in a blueprint make two chained components, in node order. A
        // Transform node makes nothing new and loads into the embedded transform. An empty node
        // still adds its component, which keeps its default values.
        Component* added = object->AddComponent(id);
        if (added && entry->hasChildren())
        {
            HexialInStream stream(entry);
            added->Serialize(&stream, typeName);
        }
    }
}

void GameObject::SerializeInChildren(HexialValue* node, GameObject* parentObject)
{
    if (!node || !parentObject || !node->hasChildren() || !G::Factory)
        return;
    for (HexialValue* entry = node->getFirstChild(); entry; entry = entry->getNext())
    {
        if (entry->getTypeName() != "Child")
        {
            Debug::Warning(
                3, __FILE__, __LINE__, "Hx::GameObject::SerializeInChildren",
                "Malformed child data.  Found a [%s] node where a Child node was expected.  Should "
                "look like:\n<GameObjectBlueprint>\n  <Children>\n    <Child>\n      <!-- stuff -->\n  "
                "  </Child>\n  </Children>\n</GameObjectBlueprint>",
                entry->getTypeName().c_str());
            continue;
        }
        HexialValue* first = entry->getFirstChild();
        // Must come before first is used below, as an empty Child node has no first value to read.
        if (!entry->hasChildren())
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::GameObject::SerializeInChildren",
                           "Malformed child data.  A Child node holds no values; it is skipped.  Should look "
                           "like:\n<Child>\n  <String name=\"Blueprint Name\">Car</String>\n</Child>\n");
            continue;
        }
        if (first->getKind() != HexialString || first->getName() != "Blueprint Name")
            Debug::Warning(
                3, __FILE__, __LINE__, "Hx::GameObject::SerializeInChildren",
                "Malformed child data.  Child's first child should be a String named \"Blueprint "
                "Name\".  Like this:\n<Child>\n  <String name=\"Blueprint Name\">Car</String>\n  <!-- "
                "stuff -->\n</Child>\n");
        const std::string blueprint = first->getText();
        GameObject* child = G::Factory->CreateObject(blueprint.c_str());
        if (!child)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::GameObject::SerializeInChildren",
                           "Couldn't create a specified Child.  Is the Blueprint for [%s] loaded?",
                           blueprint.c_str());
            continue;
        }
        // Linking comes before the overrides, so the child already has its parent when its
        // components read their values. The parent's Initialize later reaches it through this
        // list.
        child->SetParentObject(parentObject);
        // Only the value directly after the blueprint name is considered. With "Car" followed by
        // Components, a Car is created from its blueprint and those nodes then update the
        // components it already has.
        HexialValue* overrides = first->getNext();
        if (overrides && overrides->getTypeName() == "Components")
            SerializeInComponents(overrides, child, true);
    }
}

void GameObject::SerializeOut(HexialValue* node, GameObject* object)
{
    if (!node || !object || node->isAttribute())
        return;
    node->setTypeName("GameObjectBlueprint");
    node->setName(object->blueprintName.c_str());
    HexialOutStream stream(node);
    stream.BeginGroup(nullptr, "Components", HexialObject);
    object->transform.Serialize(&stream, "Transform");
    for (Component* head : object->components)
    {
        const char* typeName = ComponentTypeName(head->GetComponentId());
        // Each member of a chain gets its own node, in chain order, so that reading the blueprint
        // back rebuilds the same chain.
        ForEachMember(head, [&stream, typeName](Component* member) { member->Serialize(&stream, typeName); });
    }
    stream.EndGroup(nullptr, "Components", HexialObject);
}

void GameObject::SaveToLevelLayerFile(HexialValue* objectNode, GameObject* object, bool keepEmptyComponents)
{
    if (!objectNode || !object || objectNode->isAttribute() || !G::Factory)
        return;
    objectNode->appendAttribute(HexialNull)->assignString(object->blueprintName, "blueprint", nullptr);
    if (!objectNode->isContainer())
        objectNode->setKind(HexialObject);
    HexialValue* componentsNode = objectNode->findChildByTypeName("Components");
    // An existing Components node is reused but emptied, so values from an earlier save don't
    // survive for components written below.
    if (componentsNode)
        componentsNode->clearChildren();
    else
        componentsNode = objectNode->prependChildOfType("Components");

    const HexialValue* blueprint = G::Factory->GetBlueprint(object->blueprintName.c_str());
    const HexialValue* blueprintComponents =
        blueprint ? blueprint->findChildByTypeName("Components") : nullptr;
    // Stops before any component is written; the node then holds the blueprint attribute and an
    // empty Components node.
    if (!blueprintComponents)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::GameObject::SaveToLevelLayerFile",
                       "Source blueprint doesn't have a Components node... That's really weird.  Shouldn't "
                       "happen.  Can't save an object to a level file if its source blueprint is invalid.  "
                       "Blueprint is [%s].",
                       object->blueprintName.c_str());
        return;
    }

    // The transform's node is kept even when nothing was written into it; the removal of empty
    // nodes below applies to the other components.
    HexialValue* transformNode = componentsNode->prependChildOfType("Transform");
    object->transform.VSaveToLevelLayer(transformNode, blueprintComponents->findChildByTypeName("Transform"));
    for (Component* head : object->components)
    {
        const char* typeName = ComponentTypeName(head->GetComponentId());
        HexialValue* componentNode = componentsNode->appendChildOfType(typeName);
        // The second argument is null when the blueprint has no node of this type, for example for
        // a component added after creation, so overrides of VSaveToLevelLayer must accept that.
        // Only chain heads are visited, which matches the update path of SerializeInComponents.
        head->VSaveToLevelLayer(componentNode, blueprintComponents->findChildByTypeName(typeName));
        // Whether a node is empty is known only after the component has written itself. Without
        // its node, a later update leaves that component as its blueprint made it.
        if (!keepEmptyComponents && !componentNode->hasChildren())
            componentNode->remove();
    }
}

} // namespace Hx
