/*
 * Moves a set of layers between a data map on disk and memory. Loading adds only layers whose
 * names are not present yet, and saving builds a new map from the layers alone. The file owns its
 * layers, while their objects live on unless DestroyAllGameObjects or Clear is called first.
 */
#include "hexmoor/levels/LevelLayerFile.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayer.h"

#include <algorithm>
#include <memory>

namespace Hx
{

LevelLayerFile::~LevelLayerFile()
{
    for (LevelLayer* layer : layers)
        delete layer;
}

bool LevelLayerFile::LoadFromFile(const char* path)
{
    const std::unique_ptr<HexialDataMap> map(HexialDataMap::createFromFile(path));
    if (!map)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LevelLayerFile::LoadFromFile",
                       "Failed to load level layer file [%s].", path ? path : "");
        // The file name and the layers are still as they were before the call.
        return false;
    }
    // Only a warning: loading goes on, and "LevelLayer" children under a root of another type are
    // still created.
    if (map->getRoot()->getTypeName() != "LevelLayers")
        Debug::Warning(3, __FILE__, __LINE__, "Hx::LevelLayerFile::LoadFromFile",
                       "Bad level file [%s].  Root node is not <LevelLayers>.", path);
    // From here on SaveToFile writes to this path.
    fileName = path;
    CreateNonexistentLayersFromDataMap(map.get());
    return true;
}

void LevelLayerFile::CreateNonexistentLayersFromDataMap(HexialDataMap* map)
{
    if (!map)
    {
        Debug::Warning(
            3, __FILE__, __LINE__, "Hx::LevelLayerFile::CreateNonexistentLayersFromDataMap",
            "Attempt to create level layers without any underlying data.  Did you forget to load a "
            "level file first?");
        return;
    }
    const HexialValue* root = map->getRoot();
    if (!root->hasChildren())
        return;
    for (HexialValue* child = root->getFirstChild(); child; child = child->getNext())
    {
        // With layer A in memory, a file holding A and B creates only B, so loading again does not
        // double A's objects. Of two layers with the same name in one file, the first wins, as it
        // is already listed when the second is reached.
        if (child->getTypeName() != "LevelLayer" || GetLayer(child->getName()))
            continue;
        LevelLayer* layer = LevelLayer::createFromHexialValue(child);
        // The layer's objects were created and initialised inside the call above, so during that
        // time the layer has no owner and GetLayer does not find it.
        layer->SetOwner(this);
        layers.push_back(layer);
    }
}

bool LevelLayerFile::SaveToFile()
{
    // Starts from an empty map, so nodes of other types in a loaded file are not carried over into
    // the saved one.
    HexialDataMap map;
    HexialValue* root = map.getRoot();
    root->setTypeName("LevelLayers");
    for (LevelLayer* layer : layers)
        LevelLayer::SaveToHexialValue(layer, root->appendChildOfType("LevelLayer"));
    if (HexialDataMap::saveToFile(fileName.c_str(), &map) > 0)
        return true;
    Debug::Warning(2, __FILE__, __LINE__, "Hx::LevelLayerFile::SaveToFile",
                   "Failed to save level layer file [%s]; the file on disk is unchanged.", fileName.c_str());
    return false;
}

LevelLayer* LevelLayerFile::GetLayer(const std::string& name) const
{
    for (LevelLayer* layer : layers)
        if (layer->GetName() == name)
            return layer;
    return nullptr;
}

// The name is not checked against the existing layers; GetLayer returns the earliest of several
// equal names.
LevelLayer* LevelLayerFile::CreateLayer(const std::string& name)
{
    LevelLayer* layer = new LevelLayer;
    layer->SetName(name);
    layer->SetOwner(this);
    layers.push_back(layer);
    return layer;
}

void LevelLayerFile::RemoveLayer(LevelLayer* layer)
{
    // The caller owns the layer afterwards. A layer that is not listed here is ignored.
    const auto found = std::find(layers.begin(), layers.end(), layer);
    if (found != layers.end())
        layers.erase(found);
}

void LevelLayerFile::DestroyAllGameObjects()
{
    for (LevelLayer* layer : layers)
        layer->DestroyAllGameObjects();
}

void LevelLayerFile::Clear()
{
    // Must come first, since the layers hold the handles through which the objects are found.
    DestroyAllGameObjects();
    for (LevelLayer* layer : layers)
        delete layer;
    layers.clear();
}

} // namespace Hx
