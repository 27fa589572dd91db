#pragma once
#include "graphics/materials/DrawItem.h"
#include "graphics/materials/FrameStep.h"
#include "graphics/materials/InstanceRecord.h"
#include "graphics/materials/MeshBatch.h"
#include "graphics/materials/QueueEntry.h"
#include "graphics/materials/RenderMaterial.h"
#include "hexmoor/math/Mtx44.h"

#include <map>
#include <string>
#include <vector>

class Light;
class RenderMesh;

namespace Hx
{
class Component;
}

namespace Vo
{

// The renderer's store of passes and materials. A frame is one fixed list of steps: built-in
// steps of the renderer alternate with named passes. A pass is a queue of draw items filed
// in groups of the same effect, material and geometry, so that a group needs one effect set-up
// and can be drawn instanced. Render meshes enter the queues while they are active; materials
// are loaded from "materials/" on first use.
class MaterialLibrary
{
public:
    using Group = std::vector<DrawItem>;
    using PassQueue = std::map<std::string, Group>;

    // Light kinds 0 to 4 by their volume mesh and material; kind 5 and others draw nothing.
    static const char* LightVolumeMesh(int kind);
    static const char* LightMaterial(int kind);

    // The index of the name; a new name gets the next index and an empty queue.
    int RegisterPass(const std::string& name);
    void RegisterPasses();
    // -1 when the name is not registered.
    int FindPass(const std::string& name) const;

    void AddPassStep(const std::string& name);
    void AddBuiltinStep(int number);
    void BuildFrameSteps();
    void RunFrameSteps();

    MeshBatch* GetMeshBatch(RenderMesh& renderMesh, int submesh);
    // Null for a kind without a volume.
    MeshBatch* GetLightVolumeBatch(int lightKind);
    QueueEntry AddToPassQueue(int pass, const DrawItem& item);
    void AddRenderMesh(RenderMesh& renderMesh);
    void RemoveRenderMesh(RenderMesh& renderMesh);
    // One item per pass line of the kind's material, on the kind's volume; kind 5 adds none.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    // Tells the item's component where the item now sits in its group.
    void UpdateOwnerEntry(const DrawItem& item, int newIndex);

    void DrawPass(int pass);
    void DrawGroup(const Group& group, const Hx::Mtx44& worldView, float frameTime);
    void DrawInstancesSingly(const DrawItem& last);
    void DrawInstancesInstanced(const DrawItem& last);

    // Never null: the stored material, else the loaded file, else "Default".
    RenderMaterial* GetMaterial(const std::string& name);
    // Null when the file cannot be opened; nothing is stored then.
    RenderMaterial* LoadMaterial(const std::string& name);
    void CreateDefaultMaterial();

    const PassQueue* GetPassQueue(int pass) const;
    const std::vector<FrameStep>& GetFrameSteps() const { return frameSteps; }
    const std::map<std::string, MeshBatch>& GetBatches() const { return batches; }

    // A group of more instances than this is drawn instanced.
    int instancingThreshold = 2;
    // Pass steps are drawn only while this is set.
    bool passDrawing = false;

private:
    // One item per pass line of the material, each filed in its pass's queue; the entries are
    // the component's own.
    void QueueMaterialLines(Hx::Component& component, int kind, int submesh, RenderMaterial& material,
                            MeshBatch& batch, std::vector<QueueEntry>& entries);
    void RemoveEntries(std::vector<QueueEntry>& entries);

    std::map<std::string, int> passNames;
    std::map<std::string, MeshBatch> batches;
    std::vector<PassQueue> passQueues;
    std::vector<FrameStep> frameSteps;
    std::map<std::string, RenderMaterial> materials;

    // Scratch of the group being drawn: its records and the components they came from.
    std::vector<InstanceRecord> instances;
    std::vector<Hx::Component*> instanceComponents;
};

} // namespace Vo
