/*
 * Makes, names and destroys game objects, and keeps the component creators and blueprint files
 * they are built from. Blueprint files are added first; CreateObject then looks up a node by name,
 * builds an object from it and announces it with a message. Objects live in a slot table and are
 * reached through handles. Destroying one unhooks it at once but only queues its handle; the next
 * VUpdate deletes it, while shutdown and the destructor delete everything directly.
 */
#include "hexmoor/Factory.h"

#include "hexmoor/ComponentTypes.h"
#include "hexmoor/ConfigFile.h"
#include "hexmoor/Debug.h"
#include "hexmoor/GameObject.h"
#include "hexmoor/HexialDataMap.h"
#include "hexmoor/HexialValue.h"
#include "hexmoor/IComponentCreator.h"
#include "hexmoor/Message_System.h"
#include "hexmoor/messages/ChangeActiveState.h"
#include "hexmoor/messages/ObjectCreated.h"

#include <algorithm>

namespace G
{
Hx::Factory_* Factory = nullptr;
} // namespace G

namespace Hx
{

namespace
{

// The id indexes componentTypes, so it is checked here before any access.
bool ValidId(int id)
{
    return id >= 0 && id < CID_Total;
}

} // namespace

Factory_::Factory_()
{
    // VUpdate swaps the two vectors, so both get the full capacity.
    destroyQueue.reserve(GameObjectTable::Limit);
    deleting.reserve(GameObjectTable::Limit);
    G::Factory = this;
}

Factory_::~Factory_()
{
    // The message system may already be gone when the factory is destroyed.
    if (Message_System::Exists())
        Message_System::GetInstance()->Unsubscribe(this, ChangeActiveState::Id);
    // Catches objects made after VShutdown, or all of them if it never ran.
    DestroyAllGameObjects();
    if (G::Factory == this)
        G::Factory = nullptr;
}

void Factory_::VReadConfig(ConfigFile& config)
{
    objectPath = config.ReadString("ObjectPath", "../Assets/Objects");
    objectInFormat = config.ReadString("ObjectInFormat", "txt");
    objectOutFormat = config.ReadString("ObjectOutFormat", "txt");
    objectManifest = config.ReadString("ObjectManifest", "");
}

void Factory_::VInitialize()
{
    Message_System::GetInstance()->Subscribe(this, &Factory_::OnChangeActiveState, ChangeActiveState::Id);
}

void Factory_::VShutdown()
{
    Message_System::GetInstance()->Unsubscribe(this, ChangeActiveState::Id);
    blueprintFiles.clear();
    DestroyAllGameObjects();
}

void Factory_::VUpdate(float)
{
    if (destroyQueue.empty())
        return;
    // Objects destroyed by a destructor during the loop land in the other vector, which is empty
    // after the swap. They wait for the next update and the loop's own vector is not changed.
    deleting.swap(destroyQueue);
    for (const GameObjectHandle& handle : deleting)
        if (GameObject* object = handle.getNonConst())
            DeleteObject(object);
    deleting.clear();
}

// The slot goes first, so nothing resolves the object while its destructor runs.
void Factory_::DeleteObject(GameObject* object)
{
    objects.Free(object->handle);
    delete object;
}

// Takes over the creator, even when the id is refused. Registering an id again replaces and
// deletes its earlier creator.
void Factory_::RegisterComponent(const std::string& name, int id, IComponentCreator* creator)
{
    if (!creator)
        return;
    if (!ValidId(id))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Factory_::RegisterComponent",
                       "Component type [%s] has the id %d, outside 0..%d; it is not registered.",
                       name.c_str(), id, CID_Total - 1);
        delete creator;
        return;
    }
    // Only the part after the last colon is kept: "Hx::Mesh" is stored as "Mesh".
    const size_t colon = name.rfind(':');
    const std::string shortName = colon == std::string::npos ? name : name.substr(colon + 1);
    // The first id registered under a short name keeps it; a later id with the same name gets its
    // creator but no name.
    if (componentIndex.emplace(shortName, id).second)
        componentTypes[id].name = shortName;
    componentTypes[id].creator.reset(creator);
}

Component* Factory_::CreateComponent(int id)
{
    if (!HasCreator(id))
        return nullptr;
    Component* component = componentTypes[id].creator->Create();
    // The stored id is the one the component reports itself, which DestroyComponent also uses to
    // find the creator.
    if (component)
        component->SetComponentId(component->VGetID());
    return component;
}

void Factory_::DestroyComponent(Component* component)
{
    if (!component)
        return;
    const int id = component->VGetID();
    // A component goes back to the creator of its type, which may have its own way to free it;
    // plain delete serves types without one.
    if (HasCreator(id))
        componentTypes[id].creator->Destroy(component);
    else
        delete component;
}

const std::string& Factory_::GetComponentName(int id) const
{
    // The result is a reference, so a bad id needs an empty string that outlives the call.
    static const std::string none;
    return ValidId(id) ? componentTypes[id].name : none;
}

int Factory_::GetComponentId(const std::string& name)
{
    const auto found = componentIndex.find(name);
    if (found != componentIndex.end())
        return found->second;
    // Names that FindComponentType does not know give -1 silently. Known types without a
    // registration are warned about once per name, as reportedTypes remembers them.
    if (FindComponentType(name) &&
        std::find(reportedTypes.begin(), reportedTypes.end(), name) == reportedTypes.end())
    {
        reportedTypes.push_back(name);
        Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::GetComponentId",
                       "Component type [%s] is not built into this game yet; components of it are skipped.",
                       name.c_str());
    }
    return -1;
}

bool Factory_::HasCreator(int id) const
{
    return ValidId(id) && componentTypes[id].creator != nullptr;
}

GameObject* Factory_::CreateGameObject()
{
    GameObject* object = new GameObject;
    object->handle = objects.Insert(object);
    // A handle without a table means the table did not take the object.
    if (!object->handle.getTable())
    {
        delete object;
        return nullptr;
    }
    return object;
}

// Gives blueprint names one spelling, "Units\Tank" becoming "Units/Tank", so that lookups match
// either slash. Null becomes the empty name.
std::string Factory_::NormalizeName(const char* name)
{
    std::string normalized = name ? name : "";
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

// `name` must already be normalized; the node's own name is tried as written first, then
// normalized.
HexialValue* Factory_::FindBlueprintNode(const BlueprintFile& file, const std::string& name)
{
    const HexialValue* top = file.map ? file.map->getRoot() : nullptr;
    if (!top || !top->hasChildren())
        return nullptr;
    for (HexialValue* child = top->getFirstChild(); child; child = child->getNext())
        if (child->getName() == name || NormalizeName(child->getName().c_str()) == name)
            return child;
    return nullptr;
}

GameObject* Factory_::CreateObject(const char* blueprintName, GameObject* parent)
{
    // With any format other than "xml" no object is made, and no warning is given.
    if (objectInFormat != "xml")
        return nullptr;
    const std::string name = NormalizeName(blueprintName);
    // The first file that lists the name decides; later files with the same name are not tried,
    // even if building fails.
    for (const BlueprintFile& file : blueprintFiles)
    {
        if (!file.map || std::find(file.names.begin(), file.names.end(), name) == file.names.end())
            continue;
        HexialValue* node = FindBlueprintNode(file, name);
        if (!node)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::CreateObject",
                           "Blueprint [%s] is listed for [%s] but missing from it; no object is made.",
                           name.c_str(), file.fileName.c_str());
            return nullptr;
        }
        // `building` holds the blueprints still under construction. If A holds B and B holds A,
        // the list is {A, B} when A is asked for again, and the null result ends what would be
        // endless recursion.
        if (std::find(building.begin(), building.end(), name) != building.end())
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::CreateObject",
                           "Blueprint [%s] holds itself as a child; that child is not made.", name.c_str());
            return nullptr;
        }
        building.push_back(name);
        GameObject* object = CreateObjectFromBlueprint(node, parent);
        building.pop_back();
        if (object)
        {
            // Sent only after the object is filled in and its name has left `building`, so a
            // receiver may create the same blueprint again.
            ObjectCreated created;
            created.object = object;
            Message_System::GetInstance()->Send(&created);
        }
        return object;
    }
    return nullptr;
}

GameObject* Factory_::CreateObjectFromBlueprint(HexialValue* node, GameObject* parent)
{
    GameObject* object = CreateGameObject();
    if (!object)
        return nullptr;
    object->blueprintName = node->getName();
    // The parent is set before the data is read, so it is already in place during SerializeIn.
    if (parent)
        object->SetParentObject(parent);
    GameObject::SerializeIn(node, object, false);
    return object;
}

GameObject* Factory_::GetGameObject(const GameObjectHandle& handle) const
{
    // A handle made by another table, or by none, gives null instead of being looked up in this
    // one.
    return handle.getTable() == &objects ? objects.Resolve(handle) : nullptr;
}

GameObject* Factory_::GetGameObject(const std::string& name) const
{
    const auto found = names.find(name);
    return found == names.end() ? nullptr : GetGameObject(found->second);
}

GameObject* Factory_::GetGameObject(const char* name) const
{
    return name ? GetGameObject(std::string(name)) : nullptr;
}

void Factory_::SetObjectName(const GameObjectHandle& handle, const std::string& name)
{
    GameObject* object = GetGameObject(handle);
    if (!object)
        return;
    // The latest object to take a name is the one found by it; an earlier holder keeps only its
    // own `name` field.
    names[name] = handle;
    object->name = name;
}

void Factory_::RemoveObjectName(const std::string& name, const GameObject* object)
{
    const auto found = names.find(name);
    // The entry goes only if it still points to this object. If A and then B took the name "door",
    // destroying A leaves "door" leading to B.
    if (found != names.end() && object && found->second == object->handle)
        names.erase(found);
}

// From here on the name no longer finds the object, but its slot stays taken until VUpdate, so
// pointers held during the current frame do not dangle. The result is null in every case, so a
// caller can clear its pointer with the same statement.
GameObject* Factory_::DestroyGameObject(GameObject* object)
{
    if (!object)
        return nullptr;
    object->DestroyChildren();
    object->DetachFromParent();
    if (!object->name.empty())
    {
        RemoveObjectName(object->name, object);
        object->name.clear();
    }
    destroyQueue.push_back(object->handle);
    return nullptr;
}

void Factory_::DestroyAllGameObjects()
{
    const std::vector<GameObjectTable::Slot>& slots = objects.GetSlots();
    // The size is read again at each step and slots are reached by index, because a destructor may
    // change the table, and an iterator would not survive its growth.
    for (size_t index = 0; index < slots.size(); ++index)
        if (GameObject* object = slots[index].object)
            DeleteObject(object);
}

void Factory_::OnChangeActiveState(IMessage* message)
{
    // The type check must come before the static_cast, which checks nothing itself.
    if (!message || message->GetType() != ChangeActiveState::Id)
        return;
    const int mode = static_cast<ChangeActiveState*>(message)->newState;
    const std::vector<GameObjectTable::Slot>& slots = objects.GetSlots();
    for (size_t index = 0; index < slots.size(); ++index)
        if (GameObject* object = slots[index].object)
            object->SetActiveState(mode);
}

void Factory_::AddBlueprint(const char* fileName)
{
    // The unique_ptr frees the parsed map on the early returns below.
    std::unique_ptr<HexialDataMap> map(HexialDataMap::createFromFile(fileName));
    if (!map)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::AddBlueprint",
                       "Failed to add a malformed blueprint file to the Factory.  [%s] was bad.",
                       fileName ? fileName : "");
        return;
    }
    BlueprintFile file;
    for (const HexialValue* top = map->getRoot(); top; top = top->getNext())
    {
        if (top->getTypeName() != "GameObjectBlueprints" || !top->hasChildren())
            continue;
        // Only names are collected here; the nodes stay in the map and are looked up on demand.
        // They are stored normalized, since CreateObject and GetBlueprint search with normalized
        // names.
        for (const HexialValue* child = top->getFirstChild(); child; child = child->getNext())
            if (child->getTypeName() == "GameObjectBlueprint")
                file.names.push_back(NormalizeName(child->getName().c_str()));
    }
    if (file.names.empty())
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::AddBlueprint",
                       "Failed to find any GameObjectBlueprints in [%s].", fileName);
        return;
    }
    // Moving the map into the record keeps its nodes alive until VShutdown clears blueprintFiles.
    file.map = std::move(map);
    file.fileName = fileName;
    blueprintFiles.push_back(std::move(file));
}

// The node still belongs to the file's map, so the caller must not delete it or keep it past
// VShutdown. Unlike CreateObject, this does not depend on the object format. Null means that no
// file lists the name, or that the listing file lacks the node, which is warned about.
HexialValue* Factory_::GetBlueprint(const char* blueprintName)
{
    const std::string name = NormalizeName(blueprintName);
    for (const BlueprintFile& file : blueprintFiles)
    {
        if (!file.map || std::find(file.names.begin(), file.names.end(), name) == file.names.end())
            continue;
        HexialValue* node = FindBlueprintNode(file, name);
        if (!node)
            Debug::Warning(
                3, __FILE__, __LINE__, "Hx::Factory_::GetBlueprint",
                "Object File record has a Blueprint listed for a file in which it couldn't be found.  "
                "Requested Blueprint: [%s].  File in question: [%s].  If you get this error, _please_ "
                "bring it to Orlan with steps to reproduce.  This should never happen.",
                name.c_str(), file.fileName.c_str());
        return node;
    }
    return nullptr;
}

} // namespace Hx
