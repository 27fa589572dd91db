#pragma once
#include "devtools/EditorChunkHost.h"
#include "devtools/TweakBar.h"
#include "gamecore/IDeveloperSelection.h"
#include "gamecore/ILevelEditorPlacement.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <memory>
#include <string>
#include <vector>

class EditorLogic;

namespace Hx
{
class GameObject;
class IMessage;
class LevelLayer;
class LevelLayerFile;
class NamedVariable;
} // namespace Hx

namespace Vo
{

class ChunkDatabase;
class LevelAutogen;

// The in-game level editor. Always present; active while the named variable "EditorMode" is
// non-zero, which the GUI manager sets in its developer mode. While active it looks through
// its own fly camera with the editor cursor, mutes sound effects, keeps the layer that
// receives new objects and the objects whose tweak bars are open, and loads, creates and
// clears level files. It answers icons dropped on a race while it lives.
class LevelEditor : public Hx::ISystem, public ILevelEditorPlacement, public IDeveloperSelection
{
public:
    static constexpr const char* DefaultLevelFile = "Levels/an_menu_level.xml";

    LevelEditor();
    ~LevelEditor() override;
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    static LevelEditor* GetInstance() { return instance; }

    const char* VName() override { return "LevelEditor"; }
    void VInitialize() override;
    void VUpdate(float dt) override;

    bool VHasActiveLayer() const override { return activeLayer != nullptr; }
    Hx::GameObject* VSpawnObjectAtCursor(const char* blueprintName) override;
    LevelAutogen* VGetTrackGenerator() override { return generator.get(); }
    void VRebuildLevelEditorBar() override;
    bool VIsObjectBarOpen(const Hx::GameObjectHandle& object) const override
    {
        return IsObjectBarOpen(object);
    }
    bool VIsObjectSelected(const Hx::GameObjectHandle& object) const override;

    // The cursor's editor component; makes the cursor first when there is none.
    static EditorLogic* GetViewerCursor();
    static bool HasViewerCursor() { return instance && instance->cursor.get(); }
    // The new object at the cursor, selected, in the active layer; null when the blueprint
    // makes nothing.
    static Hx::GameObject* SpawnObjectAtCursor(const char* blueprint);
    static void RegisterObject(const Hx::GameObjectHandle& object, bool addToLayer);
    static void ForgetObject(const Hx::GameObjectHandle& object, bool removeFromLayer);
    static Hx::LevelLayer* GetActiveLayer();
    static void SetActiveLayer(Hx::LevelLayer* layer);
    static bool IsEditorMode();

    static bool IsObjectBarOpen(const Hx::GameObjectHandle& object);
    static void AddObjectBar(const Hx::GameObjectHandle& object);
    static void RemoveObjectBar(const Hx::GameObjectHandle& object);
    // Opens or closes an object's tweak bar and keeps the list of open ones.
    static void OpenObjectBar(const Hx::GameObjectHandle& object);
    static void CloseObjectBar(const Hx::GameObjectHandle& object);
    static void CloseAllObjectBars();

    // The "Level Editor" bar at the top of the right-hand column, filled with its buttons.
    static void CreateLevelEditorBar();
    // The "Level File" bar below it, showing the file.
    static void ShowLevelFileBar(Hx::LevelLayerFile* file);

    // Destroys the objects of every loaded level file and unloads them all.
    static void ClearEverything();
    // The editor's file: an empty one of that name, or the named file read from disk; false
    // (reported) when it does not load, which leaves nothing loaded.
    static bool CreateNewLevelFile(const std::string& fileName);
    static bool LoadLevelFile(const std::string& fileName);

    // The chunk catalogue and the track generator behind the bar's "Level Autogen" group.
    static LevelAutogen* GetGenerator() { return instance ? instance->generator.get() : nullptr; }

    bool IsEditing() const { return editing; }
    const std::string& GetLevelFileName() const { return levelFileName; }

private:
    // Every tweak bar deleted, the "Level Editor" bar built again.
    static void RebuildBars();
    void EnterEditMode();
    void LeaveEditMode();
    void OnEditableLevelLoadRequest(Hx::IMessage* message);
    void PopulateLevelEditorBar();
    void AddButton(const char* group, const char* label, TwButtonCallback callback, void* clientData);

    static LevelEditor* instance;

    Hx::NamedVariable* editorMode = nullptr;
    Hx::GameObjectHandle cursor;
    bool editing = false;
    TweakBar editorBar;
    std::string levelFileName = DefaultLevelFile;
    Hx::GameObjectHandle savedCamera;
    // Process-wide, as the bars that fill it may open before the editor starts.
    static inline std::vector<Hx::GameObjectHandle> openBars;
    Hx::LevelLayer* activeLayer = nullptr;
    float savedEffectsVolume = 1.0f;
    EditorChunkHost chunkHost;
    std::unique_ptr<ChunkDatabase> chunkCatalogue;
    std::unique_ptr<LevelAutogen> generator;
    // The text of the "Object Name" field that the named-object buttons read.
    static inline std::string objectName;
};

} // namespace Vo
