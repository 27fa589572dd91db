#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <string>
#include <vector>

namespace Hx
{

class GameObject;
class HexialValue;
class LevelLayerFile;
class ReflectionVisitorInterface;

// One named group of a level file's objects. It keeps handles: the objects belong to the
// factory, and a handle simply stops resolving when its object goes.
class LevelLayer
{
public:
    LevelLayer() = default;
    virtual ~LevelLayer() = default;
    LevelLayer(const LevelLayer&) = delete;
    LevelLayer& operator=(const LevelLayer&) = delete;

    // A new layer named after the "LevelLayer" value, with every object it lists created,
    // updated with the level's values and initialised. The caller sets the owner.
    static LevelLayer* createFromHexialValue(HexialValue* value);
    static void createAll(HexialValue* gameObjects, LevelLayer* layer);
    // Fills a "LevelLayer" value with the layer's live objects, each against its blueprint.
    static void SaveToHexialValue(LevelLayer* layer, HexialValue* value);

    void AddGameObject(GameObject* object);
    void RemoveGameObject(GameObject* object);
    // Destroys the topmost ancestor of every object that still lives and forgets them all.
    void DestroyAllGameObjects();

    // The layer name as an editable text.
    virtual void VReflect(ReflectionVisitorInterface* visitor);

    LevelLayerFile* GetOwner() const { return owner; }
    void SetOwner(LevelLayerFile* file) { owner = file; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }
    const std::vector<GameObjectHandle>& GetObjects() const { return objects; }
    // When false, component entries that come out empty are left out of a saved object.
    bool GetKeepEmptyComponentNodes() const { return keepEmptyComponentNodes; }
    void SetKeepEmptyComponentNodes(bool keep) { keepEmptyComponentNodes = keep; }

private:
    LevelLayerFile* owner = nullptr;
    std::string name;
    std::vector<GameObjectHandle> objects;
    bool keepEmptyComponentNodes = true;
};

} // namespace Hx
