/*
 * Owns the list of open level layer files and loads, adds and unloads them. Shutting down destroys
 * the files' objects as well, while unloading a file or destroying the manager deletes only the
 * files and their layers. The shared instance is set by VInitialize, not on construction, and
 * lasts until the destructor.
 */
#include "hexmoor/levels/LevelLayerManager.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/LevelLayerFile.h"

#include <algorithm>

namespace Hx
{

LevelLayerManager* LevelLayerManager::instance = nullptr;

LevelLayerManager::~LevelLayerManager()
{
    for (LevelLayerFile* file : files)
        delete file;
    if (instance == this)
        instance = nullptr;
}

void LevelLayerManager::VReadConfig(ConfigFile& config)
{
    config.SetSection("LevelData");
    supportAddingComponents = config.ReadBool("SupportAddingComponentsFromLevelFile", true);
}

void LevelLayerManager::VInitialize()
{
    instance = this;
}

void LevelLayerManager::VShutdown()
{
    for (LevelLayerFile* file : files)
    {
        // Deleting the file alone would leave its objects alive.
        file->Clear();
        delete file;
    }
    files.clear();
}

LevelLayerFile* LevelLayerManager::LoadLayerFile(const char* path, LevelLayerFile* file)
{
    if (!file)
        file = new LevelLayerFile;
    // A file loaded into again keeps its one entry (and its layers when the load fails).
    const bool listed = std::find(files.begin(), files.end(), file) != files.end();
    // Listed before loading, so the file is already in the list while its objects are being
    // created.
    if (!listed)
        files.push_back(file);
    if (file->LoadFromFile(path))
        return file;
    Debug::Warning(3, __FILE__, __LINE__, "Hx::LevelLayerManager::LoadLayerFile",
                   "Failed to load level layer from [%s].", path ? path : "");
    // A file that was not listed before is deleted on failure, even one the caller passed in, so
    // the caller must drop its pointer when null comes back.
    if (!listed)
    {
        files.erase(std::find(files.begin(), files.end(), file));
        delete file;
    }
    return nullptr;
}

LevelLayerFile* LevelLayerManager::AddLayerFile(const char* fileName, LevelLayerFile* file)
{
    if (!file)
        file = new LevelLayerFile;
    file->SetFileName(fileName ? fileName : "");
    // The file must not be listed already, because shutdown deletes each entry in turn.
    files.push_back(file);
    return file;
}

void LevelLayerManager::UnloadLayerFile(LevelLayerFile* file)
{
    const auto found = std::find(files.begin(), files.end(), file);
    if (found == files.end())
        return;
    // Only listed files are deleted; an unknown pointer is left alone.
    files.erase(found);
    delete file;
}

void LevelLayerManager::UnloadAllLayerFiles()
{
    // Each call removes the front entry, so the loop takes a fresh one every time instead of
    // holding an iterator across the erase.
    while (!files.empty())
        UnloadLayerFile(files.front());
}

} // namespace Hx
