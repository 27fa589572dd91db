#pragma once
#include "hexmoor/core/ISystem.h"

#include <vector>

namespace Hx
{

class LevelLayerFile;

// Keeps the loaded level layer files, in load order. Its one setting decides whether a
// level file may add components that an object's blueprint lacks.
class LevelLayerManager : public ISystem
{
public:
    LevelLayerManager() = default;
    ~LevelLayerManager() override;
    LevelLayerManager(const LevelLayerManager&) = delete;
    LevelLayerManager& operator=(const LevelLayerManager&) = delete;

    static LevelLayerManager* GetInstance() { return instance; }
    // The process's setting; true when no manager has been initialised.
    static bool AddsComponentsFromLevelFiles() { return !instance || instance->supportAddingComponents; }

    const char* VName() override { return "LevelLayerManager"; }
    // Reads section "LevelData", not its own.
    void VReadConfig(ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float) override {}

    // Appends the file (a new one when none is given) and loads the path into it. On failure
    // (reported) a file that was not listed before is taken out again and deleted, also one
    // that was given, and the result is null.
    LevelLayerFile* LoadLayerFile(const char* path, LevelLayerFile* file = nullptr);
    LevelLayerFile* AddLayerFile(const char* fileName, LevelLayerFile* file = nullptr);
    // Deletes the file; its objects stay unless the caller destroyed them first.
    void UnloadLayerFile(LevelLayerFile* file);
    void UnloadAllLayerFiles();
    const std::vector<LevelLayerFile*>& GetLayerFiles() const { return files; }

    bool GetSupportAddingComponentsFromLevelFile() const { return supportAddingComponents; }
    void SetSupportAddingComponentsFromLevelFile(bool support) { supportAddingComponents = support; }

private:
    static LevelLayerManager* instance;

    bool supportAddingComponents = true;
    std::vector<LevelLayerFile*> files;
};

} // namespace Hx
