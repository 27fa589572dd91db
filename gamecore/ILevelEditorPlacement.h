#pragma once

namespace Hx
{
class GameObject;
}

namespace Vo
{

class LevelAutogen;

// What a race level asks of the level editor: when an icon is dropped on the window, whether a
// layer receives new objects and a new object at the editor's cursor; for a generated track, the
// editor's track generator and its bar. The editor belongs to the developer tools, a library
// above the levels; it publishes itself here while it lives.
class ILevelEditorPlacement
{
public:
    virtual ~ILevelEditorPlacement() = default;

    // The live editor, or null.
    static ILevelEditorPlacement* GetInstance() { return published; }

    virtual bool VHasActiveLayer() const = 0;
    // The new object of that blueprint placed at the cursor, or null when it cannot be made.
    virtual Hx::GameObject* VSpawnObjectAtCursor(const char* blueprintName) = 0;
    // The generator behind the bar's "Level Autogen" group, over the editor's chunk catalogue.
    virtual LevelAutogen* VGetTrackGenerator() = 0;
    // Deletes every tweak bar and builds the "Level Editor" bar again.
    virtual void VRebuildLevelEditorBar() = 0;

protected:
    static inline ILevelEditorPlacement* published = nullptr;
};

} // namespace Vo
