/*
 * Builds game objects from blueprint nodes or from text and hierarchy files, keeps them in a slot
 * table and deletes them in batches. CreateObject picks the source by the configured input format;
 * the hierarchy reader calls back into it for its entries, so building is recursive and guarded by
 * a stack of names. Components are made and destroyed through creators registered by id, and the
 * text readers find those ids by name. Destroying an object queues its handle, and VUpdate does
 * the deleting. Blueprint nodes belong to the loaded files, and the fast index merely points into
 * them, so it is dropped whenever those files change.
 */
#include "hexmoor/levels/Factory.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TextFileDataStream.h"
#include "hexmoor/files/FilePath.h"
#include "hexmoor/files/ReadManifest.h"
#include "hexmoor/messages/ChangeActiveState.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/ObjectCreated.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/IComponentCreator.h"

#include <algorithm>

namespace G
{
Hx::Factory_* Factory = nullptr;
} // namespace G

namespace Hx
{

namespace
{

// Guards every index into componentTypes, which has exactly CID_Total entries.
bool ValidId(int id)
{
    return id >= 0 && id < CID_Total;
}

} // namespace

Factory_::Factory_()
{
    // VUpdate swaps these two vectors back and forth, so both are given room up front and keep
    // their storage from update to update.
    destroyQueue.reserve(GameObjectTable::Limit);
    deleting.reserve(GameObjectTable::Limit);
    G::Factory = this;
}

Factory_::~Factory_()
{
    // The message system may already be gone when the factory is destroyed.
    if (Message_System::Exists())
        Message_System::GetInstance()->Unsubscribe(this, ChangeActiveState::Id);
    // Runs while G::Factory is still set, so code reached from an object's destructor can still
    // find the factory.
    DestroyAllGameObjects();
    if (G::Factory == this)
        G::Factory = nullptr;
}

// Has to run before VInitialize, which loads the manifest named here. An empty manifest name means
// no blueprint files are loaded at start.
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
    if (!objectManifest.empty())
        LoadBlueprintManifest(objectManifest.c_str());
}

void Factory_::VShutdown()
{
    Message_System::GetInstance()->Unsubscribe(this, ChangeActiveState::Id);
    // The index goes before the files, because its values point to nodes that the files' maps own.
    fastIndex.clear();
    fastLookup = false;
    blueprintFiles.clear();
    DestroyAllGameObjects();
}

void Factory_::VUpdate(float)
{
    if (destroyQueue.empty())
        return;
    // After the swap, an object queued by a destructor lands in destroyQueue and waits for the
    // next update. Without it, that push_back could invalidate the loop over the same vector. A
    // handle that no longer resolves is skipped, so an object queued twice is deleted once.
    deleting.swap(destroyQueue);
    for (const GameObjectHandle& handle : deleting)
        if (GameObject* object = handle.getNonConst())
            DeleteObject(object);
    deleting.clear();
}

// The slot goes first, so nothing resolves the object while its destructor runs.
void Factory_::DeleteObject(GameObject* object)
{
    // The handle is read from the object itself, which is another reason this cannot follow the
    // delete.
    objects.Free(object->handle);
    delete object;
}

void Factory_::RegisterComponent(const std::string& name, int id, IComponentCreator* creator)
{
    if (!creator)
        return;
    if (!ValidId(id))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Factory_::RegisterComponent",
                       "Component type [%s] has the id %d, outside 0..%d; it is not registered.",
                       name.c_str(), id, CID_Total - 1);
        // The factory owns the creator from the call on, even when it refuses the id, so the
        // caller must not use or delete it afterwards.
        delete creator;
        return;
    }
    const size_t colon = name.rfind(':');
    const std::string shortName = colon == std::string::npos ? name : name.substr(colon + 1);
    // When the short name is already taken, the index keeps pointing to the first id and the new
    // id gets no name from this call.
    if (componentIndex.emplace(shortName, id).second)
        componentTypes[id].name = shortName;
    // Registering an id again destroys the creator it had before.
    componentTypes[id].creator.reset(creator);
}

Component* Factory_::CreateComponent(int id)
{
    if (!HasCreator(id))
        return nullptr;
    Component* component = componentTypes[id].creator->Create();
    // The stored id is the one the component reports, not the one asked for. DestroyComponent
    // relies on VGetID in the same way to find the creator.
    if (component)
        component->SetComponentId(component->VGetID());
    return component;
}

void Factory_::DestroyComponent(Component* component)
{
    if (!component)
        return;
    // The component goes back to the creator registered for its type, which may have its own way
    // of releasing it. Plain delete is the fallback for a type without one.
    const int id = component->VGetID();
    if (HasCreator(id))
        componentTypes[id].creator->Destroy(component);
    else
        delete component;
}

const std::string& Factory_::GetComponentName(int id) const
{
    // The method returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    return ValidId(id) ? componentTypes[id].name : none;
}

int Factory_::GetComponentId(const std::string& name)
{
    const auto found = componentIndex.find(name);
    if (found != componentIndex.end())
        return found->second;
    // A warning is given just for names FindComponentType knows. Any other word yields -1
    // silently, which matters because the text reader tries arbitrary words here while it looks
    // for the next entry.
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
    // A handle without a table means no slot was free. The object was never registered, so a plain
    // delete is enough.
    if (!object->handle.getTable())
    {
        delete object;
        return nullptr;
    }
    return object;
}

// Blueprint names are compared in this form, so Props\Crate and Props/Crate name the same
// blueprint. Null becomes the empty string.
std::string Factory_::NormalizeName(const char* name)
{
    std::string normalized = name ? name : "";
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

// Expects a name that is already normalized. The plain comparison comes first and spares building
// a normalized copy when the names match as they stand; the first match wins.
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
    const std::string name = NormalizeName(blueprintName);
    // Holds the chain of blueprints now under construction. If A contains B and B contains A, the
    // chain is A, B when A is asked for again, and that request returns null instead of recursing
    // without end. Two siblings made from one blueprint are fine, because the first is popped
    // before the second starts.
    if (std::find(building.begin(), building.end(), name) != building.end())
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::CreateObject",
                       "Blueprint [%s] holds itself as a child; that child is not made.", name.c_str());
        return nullptr;
    }
    building.push_back(name);
    // The blueprint store is searched by normalized name, whereas the file route builds its path
    // from the name as the caller wrote it.
    GameObject* object = objectInFormat == "xml" ? CreateObjectFromBlueprintFiles(name, parent)
                                                 : CreateObjectFromObjectFiles(blueprintName, parent);
    building.pop_back();
    return object;
}

GameObject* Factory_::CreateObjectFromBlueprintFiles(const std::string& name, GameObject* parent)
{
    for (const BlueprintFile& file : blueprintFiles)
    {
        // The first file that lists the name decides the result; if its node is missing, later
        // files are not tried.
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
        GameObject* object = CreateObjectFromBlueprint(node, parent);
        if (object)
        {
            // Sent after the node has been read in, so receivers get an object with its blueprint
            // data but before any initialisation by the caller.
            ObjectCreated created;
            created.object = object;
            Message_System::GetInstance()->Send(&created);
        }
        return object;
    }
    return nullptr;
}

GameObject* Factory_::CreateObjectFromObjectFiles(const char* blueprintName, GameObject* parent)
{
    // With the input format "txt", the name Crate is looked up as a txt file and then as a hie
    // file. The first that exists is used, and failing to open it ends the search.
    for (const std::string& extension : {objectInFormat, std::string("hie")})
    {
        FilePath path;
        path.Join(objectPath.c_str(), blueprintName ? blueprintName : "", extension.c_str());
        if (!path.Exists())
            continue;
        Data::TextFileDataStream stream;
        if (!stream.openFile(path.Full().c_str(), "rt"))
            return nullptr;
        GameObject* object = extension == "hie" ? CreateObjectFromHierarchyFile(stream, parent)
                                                : CreateObjectFromTextFile(parent, stream);
        // For a hierarchy, the root was made by a nested CreateObject and carries the name of its
        // own blueprint. This replaces it with the name of the hierarchy that was asked for.
        if (object)
            object->blueprintName = NormalizeName(blueprintName);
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
    // The parent is set before the data is read, so the object already has its place in the
    // hierarchy while SerializeIn runs.
    if (parent)
        object->SetParentObject(parent);
    GameObject::SerializeIn(node, object, false);
    return object;
}

// Reads entries of a type name, a version and the component's data, the layout SaveObject writes.
// The data carries no length, so just the component's own VLoad can tell where an entry ends.
GameObject* Factory_::CreateObjectFromTextFile(GameObject* parent, Data::IDataStream& stream)
{
    GameObject* object = CreateGameObject();
    if (!object)
        return nullptr;
    if (parent)
        object->SetParentObject(parent);
    char word[101];
    while (stream.get(word, sizeof word))
    {
        // ';', '/' or "//" in front of a type name comments the entry out: it is read and dropped.
        const int skipped = (word[0] == ';') + (word[0] == '/') + (word[0] != '\0' && word[1] == '/');
        // The marks are stepped over before the lookup: ";Light" skips 1 character and "//Light"
        // skips 2, and both look up "Light".
        const int id = GetComponentId(word + skipped);
        // Nothing but the name has been read at this point. The loop goes on word by word through
        // the unknown entry's version and data until a word matches a registered type.
        if (id < 0)
            continue;
        int version = 0;
        if (!skipped)
        {
            Component* component = object->AddComponent(id);
            stream.get(version);
            if (component)
                component->VLoad(stream, static_cast<unsigned>(version));
        }
        else if (Component* component = CreateComponent(id))
        {
            // A commented-out entry is loaded into a throwaway component, because that is the one
            // way to move the stream past its data.
            stream.get(version);
            component->VLoad(stream, static_cast<unsigned>(version));
            DestroyComponent(component);
        }
    }
    return object;
}

// The first entry is the root, and each later one starts with '>' marks that give its depth below
// it. An entry is a name, a version and Transform data, and the name is built through
// CreateObject, so it may itself be a hierarchy.
GameObject* Factory_::CreateObjectFromHierarchyFile(Data::IDataStream& stream, GameObject* parent)
{
    std::string word;
    if (!stream.get(word))
        return nullptr;
    // If the root cannot be made, the whole hierarchy is given up and the rest of the stream stays
    // unread.
    GameObject* root = CreateObject(word.c_str(), parent);
    if (!root)
        return nullptr;
    int version = 0;
    stream.get(version);
    root->transform.VLoad(stream, static_cast<unsigned>(version));

    GameObject* current = root;
    // The number of marks a child of current has. For the entries Root, >A, >>B, >C it is 1 after
    // Root, 2 after A and 3 after B.
    size_t depth = 1;
    while (stream.get(word))
    {
        // Counts the leading marks. A word made of nothing else has no first other character, so
        // its whole length counts and the name left over is empty.
        const size_t marks =
            word.find_first_not_of('>') == std::string::npos ? word.size() : word.find_first_not_of('>');
        // Fewer marks than depth mean the entry belongs higher up. In the example, >C has 1 mark
        // at depth 3, so current climbs two steps, from B over A to Root, and C becomes a child of
        // Root.
        if (marks < depth)
        {
            for (size_t up = 0; up < depth - marks && current; ++up)
                current = current->parent;
            depth = marks;
        }
        GameObject* object = CreateObject(word.c_str() + marks, current);
        // Read before the check below, because the version is in the stream whether or not the
        // object could be made.
        stream.get(version);
        if (!object)
        {
            // The entry's Transform data still has to be read past.
            Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::CreateObjectFromHierarchyFile",
                           "Couldn't create [%s] of the hierarchy; it is left out.", word.c_str() + marks);
            Transform unused;
            unused.VLoad(stream, static_cast<unsigned>(version));
            continue;
        }
        object->transform.VLoad(stream, static_cast<unsigned>(version));
        // An entry with more marks than depth is attached to current but does not become current.
        // This happens when its own parent was left out: if >>B fails, a following >>>D goes under
        // A, and a later >>E still finds A as its parent.
        if (marks <= depth)
        {
            current = object;
            depth = marks + 1;
        }
    }
    return root;
}

bool Factory_::SaveObject(GameObject* object, const char* name)
{
    if (!object || !name)
        return false;
    FilePath path;
    path.Join(objectPath.c_str(), name, objectOutFormat.c_str());
    bool saved = false;
    if (objectOutFormat == "xml")
    {
        HexialDataMap map;
        map.getRoot()->setTypeName("GameObjectBlueprints");
        // The object takes the file's name just while it is written, so saving under another name
        // leaves the live object as it was.
        const std::string previousName = object->blueprintName;
        object->blueprintName = name;
        GameObject::SerializeOut(map.getRoot()->prependChild(HexialNull), object);
        object->blueprintName = previousName;
        saved = HexialDataMap::saveToFile(path.Full().c_str(), &map) > 0;
    }
    else
    {
        Data::TextFileDataStream stream;
        if (stream.openFile(path.Full().c_str(), "wt"))
        {
            // Writes name, version and data in the order CreateObjectFromTextFile reads them. A
            // change to one needs the same change in the other, or saved files no longer load.
            const auto write = [this, &stream](Component* component)
            {
                stream.write(GetComponentName(component->VGetID()));
                stream.write(static_cast<int>(component->VGetVersion()));
                stream.writeNewline();
                component->VStreamOut(stream);
                stream.writeNewline();
                stream.writeNewline();
            };
            write(&object->transform);
            for (Component* head : object->components)
                write(head);
            // Success is taken from closing the file, not from the single writes.
            saved = stream.closeFile();
        }
    }
    if (!saved)
        Debug::Warning(2, __FILE__, __LINE__, "Hx::GameObject::Save", "Could not save object [%s] to [%s].",
                       name, path.Full().c_str());
    return saved;
}

GameObject* Factory_::GetGameObject(const GameObjectHandle& handle) const
{
    // A handle from another table is rejected before it is resolved, since its slot would mean a
    // different object here.
    return handle.getTable() == &objects ? objects.Resolve(handle) : nullptr;
}

GameObject* Factory_::GetGameObject(const std::string& name) const
{
    const auto found = names.find(name);
    // The index holds handles, not pointers, so a name whose object has been deleted gives null
    // and not a dangling pointer.
    return found == names.end() ? nullptr : GetGameObject(found->second);
}

GameObject* Factory_::GetGameObject(const char* name) const
{
    // Building a std::string from a null pointer is undefined, so null is answered here.
    return name ? GetGameObject(std::string(name)) : nullptr;
}

void Factory_::SetObjectName(const GameObjectHandle& handle, const std::string& name)
{
    GameObject* object = GetGameObject(handle);
    if (!object)
        return;
    // An older object of this name keeps its own name string but is no longer found by it.
    // RemoveObjectName compares handles for that reason.
    names[name] = handle;
    object->name = name;
}

void Factory_::RemoveObjectName(const std::string& name, const GameObject* object)
{
    const auto found = names.find(name);
    if (found != names.end() && object && found->second == object->handle)
        names.erase(found);
}

GameObject* Factory_::DestroyGameObject(GameObject* object)
{
    if (!object)
        return nullptr;
    // The children are dealt with first, while the object is still whole and can reach them.
    object->DestroyChildren();
    QueueObject(object);
    return nullptr;
}

// The object keeps its place in its parent's children until it is deleted: until then the
// hierarchy still places it.
void Factory_::QueueObject(GameObject* object)
{
    // The name is freed now rather than at deletion, so a new object can take it in the same
    // frame. Clearing it makes a second queueing of the object skip this step.
    if (!object->name.empty())
    {
        RemoveObjectName(object->name, object);
        object->name.clear();
    }
    destroyQueue.push_back(object->handle);
}

bool Factory_::IsQueued(const GameObject& object) const
{
    // Searches the waiting queue alone; handles that VUpdate has already taken over for deletion
    // are not reported.
    return std::find(destroyQueue.begin(), destroyQueue.end(), object.GetHandle()) != destroyQueue.end();
}

void Factory_::DestroyAllGameObjects()
{
    const std::vector<GameObjectTable::Slot>& slots = objects.GetSlots();
    const bool defer = GameObject::IsAnyInitializing();
    // The size and slot are read afresh on every step, because a destructor may change the table.
    // An object already deleted by an earlier one shows up as an empty slot and is skipped.
    for (size_t index = 0; index < slots.size(); ++index)
        if (GameObject* object = slots[index].object)
        {
            if (defer)
                QueueObject(object);
            else
                DeleteObject(object);
        }
}

void Factory_::OnChangeActiveState(IMessage* message)
{
    if (!message || message->GetType() != ChangeActiveState::Id)
        return;
    const int mode = static_cast<ChangeActiveState*>(message)->newState;
    const std::vector<GameObjectTable::Slot>& slots = objects.GetSlots();
    // Goes by index because SetActiveState may create or destroy objects, and an iterator would
    // not survive the slot vector growing.
    for (size_t index = 0; index < slots.size(); ++index)
        if (GameObject* object = slots[index].object)
            object->SetActiveState(mode);
}

void Factory_::DisableFastLookup(const char* why)
{
    // Returns early when the index is already off, so adding many files in a row warns at most
    // once after a rebuild.
    if (!fastLookup)
        return;
    fastLookup = false;
    fastIndex.clear();
    Debug::WindowWarning(3, __FILE__, __LINE__, "Hx::Factory_::DisableFastLookup",
                         "%s  Fast blueprint lookup is no longer available!  Use "
                         "G::Factory->RebuildFastBlueprintLookupMap() to re-enable it.  NOTE: This is a slow "
                         "operation!",
                         why);
}

void Factory_::AddBlueprint(const char* fileName)
{
    // Done before the file is read, so even a file that fails to load switches the fast lookup
    // off.
    DisableFastLookup("Blueprint added.");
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
        // Names are collected from GameObjectBlueprint nodes directly below a GameObjectBlueprints
        // node; other content is passed over. A file that yields no name is reported and not
        // stored.
        if (top->getTypeName() != "GameObjectBlueprints" || !top->hasChildren())
            continue;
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
    file.map = std::move(map);
    file.fileName = fileName;
    blueprintFiles.push_back(std::move(file));
}

bool Factory_::UpdateBlueprint(const char* blueprintName)
{
    DisableFastLookup("Blueprint updated.");
    const std::string name = NormalizeName(blueprintName);
    for (BlueprintFile& file : blueprintFiles)
    {
        if (std::find(file.names.begin(), file.names.end(), name) == file.names.end())
            continue;
        // The new map is parsed completely before the old one is replaced, so a failure leaves the
        // old blueprints in place. Success replaces the whole file, and node pointers handed out
        // from it earlier become invalid.
        std::unique_ptr<HexialDataMap> map(HexialDataMap::createFromFile(file.fileName.c_str()));
        if (!map)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::Factory_::UpdateBlueprint",
                           "Failed to reload [%s] for blueprint [%s]; the blueprints loaded before stay.",
                           file.fileName.c_str(), name.c_str());
            return false;
        }
        file.map = std::move(map);
        return true;
    }
    return false;
}

std::vector<std::string> Factory_::GetBlueprintNames(const std::string& fileName) const
{
    for (const BlueprintFile& file : blueprintFiles)
        if (file.fileName == fileName)
            return file.names;
    return {};
}

void Factory_::RebuildFastBlueprintLookupMap()
{
    fastIndex.clear();
    for (const BlueprintFile& file : blueprintFiles)
    {
        const HexialValue* top = file.map ? file.map->getRoot() : nullptr;
        if (!top || !top->hasChildren())
            continue;
        // Stores bare pointers into the maps. They survive blueprintFiles growing, because a move
        // hands over the map without moving its nodes, but not the reload of a file.
        for (HexialValue* child = top->getFirstChild(); child; child = child->getNext())
            fastIndex[NormalizeName(child->getName().c_str())] = child;
    }
    fastLookup = true;
}

int Factory_::CountBlueprints() const
{
    size_t count = 0;
    for (const BlueprintFile& file : blueprintFiles)
        count += file.names.size();
    return static_cast<int>(count);
}

void Factory_::LoadBlueprintManifest(const char* path)
{
    std::vector<std::string> files;
    if (!path || !ReadManifest(path, files))
        return;
    // Goes through AddBlueprint one by one, so a bad file is reported and the rest still load.
    for (const std::string& file : files)
        AddBlueprint(file.c_str());
}

HexialValue* Factory_::GetBlueprint(const char* blueprintName)
{
    const std::string name = NormalizeName(blueprintName);
    // With the index on, a miss is final and the files are not searched.
    if (fastLookup)
    {
        const auto found = fastIndex.find(name);
        return found == fastIndex.end() ? nullptr : found->second;
    }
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
        // The node still belongs to the file's map. Callers must not free it, nor keep it across
        // UpdateBlueprint or VShutdown, which destroy maps.
        return node;
    }
    return nullptr;
}

} // namespace Hx
