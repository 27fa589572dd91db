#pragma once
#include "hexmoor/levels/LevelLayerFile.h"
#include "platform/tweakbar/TweakBarLibrary.h"

namespace Hx
{
class LevelLayer;
}

namespace Vo
{

// A level file open in the level editor, shown in the "Level File" tweak bar: its name, save,
// unload, and for each layer the buttons that make it active, freeze, unfreeze or remove it.
class VoLevelFile : public Hx::LevelLayerFile
{
public:
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;

    // The bar that shows the file; null until a tweak bar shows it.
    TwBar* GetBar() const { return bar; }

private:
    TwBar* bar = nullptr;
};

// Fills the file's bar again from its current layers.
void levelFile_refreshBar(VoLevelFile* file);

// The bar's buttons; each receives the file or the layer it was made for.
void levelFile_save(void* file);
void levelFile_unload(void* file);
void levelFile_addLayer(void* file);
void layer_setAsActive(void* layer);
void layer_freeze(void* layer);
void layer_unfreeze(void* layer);
void layer_remove(void* layer);

} // namespace Vo
