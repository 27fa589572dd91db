#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/GameObjectTable.h"
#include "hexmoor/text/StringKeyHash.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Data
{
class IDataStream;
}

namespace Hx
{

class Component;
class GameObject;
class HexialDataMap;
class HexialValue;
class IComponentCreator;
class IMessage;

// Owns every game object of the process: the table of component types and their creators,
// the blueprint store, and the registry of live objects (slots that hand out handles, a name
// index and a queue of objects to delete at the next update).
class Factory_ : public ISystem
{
public:
    Factory_();
    ~Factory_() override;
    Factory_(const Factory_&) = delete;
    Factory_& operator=(const Factory_&) = delete;

    const char* VName() override { return "Factory"; }
    void VReadConfig(ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    // Deletes the objects destroyed since the previous update.
    void VUpdate(float dt) override;

    // Registers the type under the text after the last ':' of the name; a name already
    // registered keeps its first id. The creator is stored for the id in every case and
    // belongs to the factory from then on.
    void RegisterComponent(const std::string& name, int id, IComponentCreator* creator);
    // Null for an id without a creator.
    Component* CreateComponent(int id);
    void DestroyComponent(Component* component);
    // "" for an id never registered.
    const std::string& GetComponentName(int id) const;
    // -1 for a name that is not a registered type. A type of the game whose class is not
    // built yet (it has no creator) is reported, once per name.
    int GetComponentId(const std::string& name);
    bool HasCreator(int id) const;

    // A new, empty object that already holds its slot and handle; null when every slot is taken.
    GameObject* CreateGameObject();
    // The object made from the named blueprint (or, unless ObjectInFormat is "xml", from a
    // text object or hierarchy file under ObjectPath), not yet initialised; null when there
    // is none.
    GameObject* CreateObject(const char* blueprintName, GameObject* parent = nullptr);
    // Writes the object as a blueprint file (ObjectOutFormat "xml") or a text object file of
    // that name under ObjectPath, through a temporary file; false, reported, when it fails.
    bool SaveObject(GameObject* object, const char* name);
    GameObject* GetGameObject(const GameObjectHandle& handle) const;
    GameObject* GetGameObject(const std::string& name) const;
    GameObject* GetGameObject(const char* name) const;
    // Maps the name to the live object of the handle (replacing any mapping of the name)
    // and stores it in the object.
    void SetObjectName(const GameObjectHandle& handle, const std::string& name);
    // Removes the name only while it maps to that object: an older object of the same name
    // going away must not unregister a newer one.
    void RemoveObjectName(const std::string& name, const GameObject* object);
    // Destroys the children, releases the name and queues the object; it stays resolvable
    // by handle, and in its parent's children, until the next update. Returns null.
    GameObject* DestroyGameObject(GameObject* object);
    // Deletes every live object at once; while an object initialises (which goes on using
    // itself afterwards), every object is queued for the next update instead.
    void DestroyAllGameObjects();
    void OnChangeActiveState(IMessage* message);

    // Loads one blueprint file; the same file may be added more than once.
    void AddBlueprint(const char* fileName);
    // Reloads the file that lists the blueprint. False when none does or the reload fails,
    // which keeps the blueprints loaded before.
    bool UpdateBlueprint(const char* blueprintName);
    // The blueprint's node, or null.
    HexialValue* GetBlueprint(const char* blueprintName);
    // The blueprints of the file added under that name (empty when there is none).
    std::vector<std::string> GetBlueprintNames(const std::string& fileName) const;
    // One hash lookup instead of the search through every file; adding or updating a
    // blueprint switches it off until it is rebuilt.
    void RebuildFastBlueprintLookupMap();
    bool IsFastBlueprintLookupEnabled() const { return fastLookup; }
    // The blueprints of every file added, counted once per file that lists them.
    int CountBlueprints() const;
    // Adds every blueprint file the manifest names; nothing when it cannot be read.
    void LoadBlueprintManifest(const char* path);

    const GameObjectTable& GetObjectTable() const { return objects; }
    size_t GetQueuedCount() const { return destroyQueue.size(); }
    // Whether the object waits in the queue for the next update's deletion.
    bool IsQueued(const GameObject& object) const;
    const std::string& GetObjectInFormat() const { return objectInFormat; }

private:
    struct ComponentType
    {
        std::string name;
        std::unique_ptr<IComponentCreator> creator;
    };

    struct BlueprintFile
    {
        std::unique_ptr<HexialDataMap> map;
        // The blueprints the file held when it was added, with '/' for every '\'.
        std::vector<std::string> names;
        std::string fileName;
    };

    static std::string NormalizeName(const char* name);
    // The blueprint node of that name in a file, or null.
    static HexialValue* FindBlueprintNode(const BlueprintFile& file, const std::string& name);
    GameObject* CreateObjectFromBlueprintFiles(const std::string& name, GameObject* parent);
    GameObject* CreateObjectFromObjectFiles(const char* blueprintName, GameObject* parent);
    GameObject* CreateObjectFromBlueprint(HexialValue* node, GameObject* parent);
    GameObject* CreateObjectFromTextFile(GameObject* parent, Data::IDataStream& stream);
    GameObject* CreateObjectFromHierarchyFile(Data::IDataStream& stream, GameObject* parent);
    void DisableFastLookup(const char* why);
    // Releases the object's name and queues its handle for the next update.
    void QueueObject(GameObject* object);
    void DeleteObject(GameObject* object);

    std::array<ComponentType, CID_Total> componentTypes;
    std::string objectPath = "../Assets/Objects";
    std::string objectInFormat = "txt";
    std::string objectOutFormat = "txt";
    std::string objectManifest;
    std::map<std::string, int> componentIndex;
    GameObjectTable objects;
    std::unordered_map<std::string, GameObjectHandle, StringKeyHash> names;
    std::vector<GameObjectHandle> destroyQueue;
    // The queue taken over by an update while it deletes, so deletions may queue more.
    std::vector<GameObjectHandle> deleting;
    std::vector<BlueprintFile> blueprintFiles;
    std::unordered_map<std::string, HexialValue*, StringKeyHash> fastIndex;
    bool fastLookup = false;
    // The blueprints being built, innermost last: a blueprint that holds itself is refused.
    std::vector<std::string> building;
    std::vector<std::string> reportedTypes;
};

} // namespace Hx

namespace G
{
// The process's factory, set while it exists.
extern Hx::Factory_* Factory;
} // namespace G
