#pragma once
#include <string>
#include <vector>

namespace Hx
{

class HexialDataMap;
class LevelLayer;
class ReflectionVisitorInterface;

// A level layer file in memory: its layers, in file order, and the path it was loaded from
// or is saved to. Deleting it deletes its layers but not their objects.
class LevelLayerFile
{
public:
    LevelLayerFile() = default;
    virtual ~LevelLayerFile();
    LevelLayerFile(const LevelLayerFile&) = delete;
    LevelLayerFile& operator=(const LevelLayerFile&) = delete;

    virtual void VReflect(ReflectionVisitorInterface* visitor) {}

    // Creates the layers of the file that this one does not have yet; false (reported) when
    // the file cannot be read as a data map.
    bool LoadFromFile(const char* path);
    void CreateNonexistentLayersFromDataMap(HexialDataMap* map);
    // Writes every layer's live objects to the file name, through a temporary file; false
    // (reported) when the file cannot be written, which leaves the old file whole.
    bool SaveToFile();

    LevelLayer* GetLayer(const std::string& name) const;
    LevelLayer* CreateLayer(const std::string& name);
    // Takes the layer out without deleting it.
    void RemoveLayer(LevelLayer* layer);
    void DestroyAllGameObjects();
    // Destroys the objects, then deletes every layer.
    void Clear();

    const std::vector<LevelLayer*>& GetLayers() const { return layers; }
    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& name) { fileName = name; }

protected:
    // Bound to the tweak bars' file-name field, so that the next save goes under the new name.
    std::string fileName;

private:
    std::vector<LevelLayer*> layers;
};

} // namespace Hx
