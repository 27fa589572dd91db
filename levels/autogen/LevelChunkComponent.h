#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Vo
{

class LevelChunk;

// Stands for one chunk on a chunk controller object: it holds the chunk's live objects and
// moves them with the controller. The chunk is a catalogue record linked by the generator, or
// a record of its own made for a designer's chunk.
class LevelChunkComponent : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_LevelChunkComponent;
    static constexpr int ExitEndPoint = 2;

    LevelChunkComponent();
    ~LevelChunkComponent() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    // Draws the chunk's objects, exit and bounds while the level editor is editing.
    void VUpdate(float) override;

    void RebuildObjects();
    void UpdateChunkObjects();
    void WriteExitEndPoint();
    // Links a record (it stays the catalogue's) and loads it, without creating its objects.
    void LinkChunk(LevelChunk* record);
    void DestroyObjects();
    // The "Save Chunk" button: false when there is no chunk or the file cannot be written.
    bool SaveChunk();
    // The "Load Chunk" button.
    bool LoadChunk();
    // A record of the component's own when none is linked.
    LevelChunk& EnsureChunk();
    // The "Store Edited" button: the placements from where the objects now stand.
    void StoreEdited();
    // The buttons that work on the level editor's selection and snap target.
    void AddSelection();
    void RemoveSelection();
    void SetEndSnap();
    void AddOrientation();
    // "Snap OK? test": whether the chunk may be placed at the snap target point.
    void TestSnap();

    LevelChunk* GetChunk() const { return chunk; }
    std::vector<Hx::GameObjectHandle>& GetObjects() { return objects; }

    std::string chunkName;

private:
    LevelChunk* chunk = nullptr;
    std::unique_ptr<LevelChunk> ownChunk;
    std::vector<Hx::GameObjectHandle> objects;
};

} // namespace Vo
