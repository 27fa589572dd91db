#pragma once
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayerManager.h"

#include <string>
#include <utility>

// A level that is only its layer file, as the race levels will load theirs.
class LayerFileLevel : public Hx::Level
{
public:
    explicit LayerFileLevel(std::string path) : path(std::move(path)) {}

    void VLoad() override { file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile(path.c_str()); }
    void VUnload() override
    {
        if (file)
            Hx::LevelLayerManager::GetInstance()->UnloadLayerFile(file);
        file = nullptr;
    }
    void VOnUpdate(float) override {}

private:
    std::string path;
    Hx::LevelLayerFile* file = nullptr;
};
