/*
 * Builds the bar of an open level file and carries out its buttons. VReflect shows the file's
 * name, buttons and layers to a visitor and, when that visitor fills a bar, remembers the bar. The
 * button functions get their file or layer back as a void pointer; those that add or remove a
 * layer finish with levelFile_refreshBar, which empties the bar and reflects the file again.
 */
#include "devtools/VoLevelFile.h"

#include "devtools/EditorLogic.h"
#include "devtools/LevelEditor.h"
#include "devtools/TweakBarReflectionVisitor.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

#include <string>

namespace Vo
{

void VoLevelFile::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    if (!visitor)
        return;
    visitor->VVisitString(&fileName, Hx::String("Filename"), " group=File ");
    visitor->VVisitButton(levelFile_save, Hx::String("Save"), this, " group=File ");
    visitor->VVisitButton(levelFile_unload, Hx::String("Unload File"), this, " group=Unload ");
    visitor->VVisitButton(levelFile_addLayer, Hx::String("Add Layer"), this, " group=File ");
    for (Hx::LevelLayer* layer : GetLayers())
    {
        const std::string& name = layer->GetName();
        visitor->VBeginGroup(Hx::String("Layer: " + name));
        // The layer's name makes the entry name differ from layer to layer, while the label gives
        // the text to show: layer Props gets the entry Props_SetAsActiveLayer.
        visitor->VVisitButton(layer_setAsActive, Hx::String(name + "_SetAsActiveLayer"), layer,
                              " label='Set As Active Layer' ");
        visitor->VVisitButton(layer_freeze, Hx::String(name + "_Freeze"), layer, " label='Freeze' ");
        visitor->VVisitButton(layer_unfreeze, Hx::String(name + "_Unfreeze"), layer, " label='Unfreeze' ");
        layer->VReflect(visitor);
        visitor->VVisitButton(layer_remove, Hx::String(name + "_Delete"), layer, " label='Remove Layer' ");
        visitor->VEndGroup();
    }
    // For a visitor of another class the cast gives null, and the remembered bar stays as it was.
    if (auto* barVisitor = dynamic_cast<TweakBarReflectionVisitor*>(visitor); barVisitor && barVisitor->GetBar())
    {
        bar = barVisitor->GetBar();
        // The unload button sits in a closed group of its own inside "File", out of a stray click's way.
        const std::string definition =
            std::string(" '") + TwGetBarName(bar) + "'/Unload group=File opened=false ";
        TwDefine(definition.c_str());
    }
}

void levelFile_refreshBar(VoLevelFile* file)
{
    if (!file || !file->GetBar())
        return;
    // Emptied first, so that entries still present are not added twice and no button keeps
    // pointing at a removed layer.
    TwRemoveAllVars(file->GetBar());
    TweakBarReflectionVisitor visitor(file->GetBar());
    file->VReflect(&visitor);
}

void levelFile_save(void* file)
{
    auto* levelFile = static_cast<VoLevelFile*>(file);
    // Entries a component leaves empty say nothing; the saved file leaves them out.
    for (Hx::LevelLayer* layer : levelFile->GetLayers())
        layer->SetKeepEmptyComponentNodes(false);
    levelFile->SaveToFile();
}

void levelFile_unload(void* file)
{
    auto* levelFile = static_cast<VoLevelFile*>(file);
    for (Hx::LevelLayer* layer : levelFile->GetLayers())
    {
        // The objects leave the editor's pick list before they are destroyed below.
        layer_freeze(layer);
        if (LevelEditor::GetActiveLayer() == layer)
            LevelEditor::SetActiveLayer(nullptr);
    }
    levelFile->DestroyAllGameObjects();
    if (levelFile->GetBar())
        TwDeleteBar(levelFile->GetBar());
    // Comes last, because the steps above still use the file and its layers.
    if (Hx::LevelLayerManager* manager = Hx::LevelLayerManager::GetInstance())
        manager->UnloadLayerFile(levelFile);
}

void levelFile_addLayer(void* file)
{
    auto* levelFile = static_cast<VoLevelFile*>(file);
    // Entry names must differ within a bar, and the bar tells layers apart by name.
    std::string name = "New Layer";
    // With "New Layer" and "New Layer 2" taken, the loop tries 2, then 3, and stops at "New Layer
    // 3".
    for (int number = 2; levelFile->GetLayer(name); ++number)
        name = "New Layer " + std::to_string(number);
    levelFile->CreateLayer(name);
    levelFile_refreshBar(levelFile);
}

void layer_setAsActive(void* layer)
{
    LevelEditor::SetActiveLayer(static_cast<Hx::LevelLayer*>(layer));
}

void layer_freeze(void* layer)
{
    EditorLogic* logic = LevelEditor::GetViewerCursor();
    if (!logic)
        return;
    for (const Hx::GameObjectHandle& object : static_cast<Hx::LevelLayer*>(layer)->GetObjects())
        logic->ForgetObject(object);
}

void layer_unfreeze(void* layer)
{
    EditorLogic* logic = LevelEditor::GetViewerCursor();
    if (!logic)
        return;
    for (const Hx::GameObjectHandle& object : static_cast<Hx::LevelLayer*>(layer)->GetObjects())
        logic->AddToPickList(object);
}

void layer_remove(void* layer)
{
    auto* removed = static_cast<Hx::LevelLayer*>(layer);
    layer_freeze(removed);
    removed->DestroyAllGameObjects();
    // Read before the layer is taken out and deleted, since the refresh at the end needs the file.
    Hx::LevelLayerFile* file = removed->GetOwner();
    if (file)
        file->RemoveLayer(removed);
    // Objects spawned later must not join a layer that no file holds and no save writes.
    if (LevelEditor::GetActiveLayer() == removed)
        LevelEditor::SetActiveLayer(nullptr);
    delete removed;
    // Follows the delete, so the bar is rebuilt from the layers that remain. The cast gives null
    // for a missing owner or a file of another class, which the refresh ignores.
    levelFile_refreshBar(dynamic_cast<VoLevelFile*>(file));
}

} // namespace Vo
