/*
 * Keeps materials, mesh batches and per-pass draw queues, and runs a fixed list of frame steps to
 * draw them. Adding a render mesh or light files an item per submesh and material line in a pass
 * queue, under a key made from effect, material and batch names, so a group can be drawn with
 * shared state. The component holds a QueueEntry for each item and the item holds its position in
 * that list; both must stay in step when items move. Passes have to be registered before steps are
 * built or components added, as both look them up by name.
 */
#include "graphics/materials/MaterialLibrary.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

namespace Vo
{
namespace
{

// In an empty library the position here becomes the pass index. The drawing order comes from
// frameStepList instead.
const char* const passNamesInOrder[] = {"GBufferNormId", "GBufferBoth", "GlassPrepass", "GBufferVelAdd",
                                        "DecalNorm",     "PreLight",    "Light",        "PreDepth",
                                        "Depth",         "PostDepth",   "PreShaded",    "Shaded",
                                        "PostShaded",    "Additive",    "PostProcess",  "Hud"};

// The z of the group's backmost object: screen furniture is layered by it.
float BackmostZ(const MaterialLibrary::Group& group)
{
    // Smaller z is further back, so objects at -40 and 5 give -40. Owners that are gone are
    // skipped; a group with none left stays at infinity and sorts last, where it draws nothing.
    float z = std::numeric_limits<float>::infinity();
    for (const DrawItem& item : group)
        if (Hx::GameObject* owner = item.owner.getNonConst())
            z = std::min(z, owner->GetTransform().GetPos().z);
    return z;
}

// Built-in steps are numbers; passes are names.
struct StepEntry
{
    // Read when pass is null; entries with a pass hold -1 here.
    int builtin;
    const char* pass;
};

// Run from first to last by RunFrameSteps, so an entry's place here is its place in the frame.
const StepEntry frameStepList[] = {
    {0, nullptr},         {1, nullptr},          {2, nullptr},  {3, nullptr},      {-1, "GBufferBoth"},
    {-1, "GlassPrepass"}, {-1, "GBufferVelAdd"}, {4, nullptr},  {-1, "DecalNorm"}, {5, nullptr},
    {6, nullptr},         {-1, "PreLight"},      {7, nullptr},  {-1, "Light"},     {8, nullptr},
    {9, nullptr},         {10, nullptr},         {11, nullptr}, {12, nullptr},     {13, nullptr},
    {-1, "Depth"},        {14, nullptr},         {15, nullptr}, {-1, "Shaded"},    {16, nullptr},
    {-1, "PostShaded"},   {17, nullptr},         {18, nullptr}, {19, nullptr},     {-1, "Additive"},
    {-1, "PostProcess"},  {20, nullptr},         {21, nullptr}, {22, nullptr},     {23, nullptr},
    {24, nullptr},        {25, nullptr},         {-1, "Hud"},   {26, nullptr},     {27, nullptr}};

struct LightKind
{
    const char* mesh;
    const char* material;
};

// Indexed by the light's kind. LightVolumeMesh and LightMaterial check against a literal 5, which
// has to change with the number of rows.
const LightKind lightKinds[] = {{"lightsphere.msh", "light_point"},
                                {"lightcone.msh", "light_spot"},
                                {"quad.msh", "light_sun"},
                                {"lighttube.msh", "light_tube"},
                                {"quadlight.msh", "light_quad"}};

// A mesh without group ranges is one group.
size_t GroupCount(const Hx::MeshResource& mesh)
{
    // The ranges hold the first index of each group and a closing end: 0, 300, 900 describes two
    // groups, 0 to 299 and 300 to 899.
    return mesh.indexRanges.size() >= 2 ? mesh.indexRanges.size() - 1 : 1;
}

} // namespace

const char* MaterialLibrary::LightVolumeMesh(int kind)
{
    return kind >= 0 && kind < 5 ? lightKinds[kind].mesh : nullptr;
}

// Null for a kind outside the table, on which AddLight returns without queueing anything.
const char* MaterialLibrary::LightMaterial(int kind)
{
    return kind >= 0 && kind < 5 ? lightKinds[kind].material : nullptr;
}

// Registering a name again returns the index it already has and adds no queue. Frame steps store
// these indices, so the queues must keep their positions.
int MaterialLibrary::RegisterPass(const std::string& name)
{
    const auto found = passNames.find(name);
    if (found != passNames.end())
        return found->second;
    const int index = static_cast<int>(passQueues.size());
    passQueues.emplace_back();
    passNames[name] = index;
    return index;
}

void MaterialLibrary::RegisterPasses()
{
    for (const char* name : passNamesInOrder)
        RegisterPass(name);
}

// Gives -1 for an unknown name. DrawPass can compare with the result directly, since its own index
// has been checked to be 0 or more.
int MaterialLibrary::FindPass(const std::string& name) const
{
    const auto found = passNames.find(name);
    return found == passNames.end() ? -1 : found->second;
}

// An unknown pass is reported and left out; the steps around it keep their order.
void MaterialLibrary::AddPassStep(const std::string& name)
{
    const int pass = FindPass(name);
    if (pass < 0)
    {
        std::printf("unable to find PASS(%s) on register\n", name.c_str());
        return;
    }
    frameSteps.push_back({FrameStep::Kind_Pass, pass});
}

void MaterialLibrary::AddBuiltinStep(int number)
{
    frameSteps.push_back({FrameStep::Kind_Builtin, number});
}

void MaterialLibrary::BuildFrameSteps()
{
    // Without this, a second call would run the whole frame twice.
    frameSteps.clear();
    for (const StepEntry& step : frameStepList)
        if (step.pass)
            AddPassStep(step.pass);
        else
            AddBuiltinStep(step.builtin);
}

// passDrawing switches off the passes alone; built-in steps still run while a graphics manager
// exists.
void MaterialLibrary::RunFrameSteps()
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    for (const FrameStep& step : frameSteps)
    {
        if (step.kind == FrameStep::Kind_Builtin)
        {
            if (graphics)
                graphics->RunBuiltinStep(step.value);
        }
        else if (step.kind == FrameStep::Kind_Pass && passDrawing)
            DrawPass(step.value);
    }
}

// Returns the cached batch for this part of the mesh or creates it on first use. With several
// materials the key gets a suffix, so submesh 1 of crate.msh is stored as crate.mshP1; with one
// material the bare mesh name stands for a batch that runs to the mesh's last index.
MeshBatch* MaterialLibrary::GetMeshBatch(RenderMesh& renderMesh, int submesh)
{
    Hx::MeshResource* mesh = renderMesh.mesh;
    if (!mesh || submesh < 0)
        return nullptr;
    const bool several = renderMesh.materialNames.size() > 1;
    std::string key = mesh->name;
    if (several)
    {
        key += 'P';
        key += static_cast<char>('0' + submesh);
    }
    const auto found = batches.find(key);
    if (found != batches.end())
        return &found->second;

    // Ranges are read within the mesh's indices only; a mesh without ranges is one group.
    const std::vector<uint32_t>& ranges = mesh->indexRanges;
    const bool grouped = ranges.size() >= 2;
    const size_t i = static_cast<size_t>(submesh);
    // With ranges 0, 300, 900 and 900 indices, submesh 1 of several runs from 300 to 900, or 200
    // triangles. With a single material, submesh 0 runs from 0 to 900, or 300 triangles.
    const uint32_t first = std::min(grouped && i < ranges.size() ? ranges[i] : 0u, mesh->indexCount);
    const uint32_t end = several && grouped && i + 1 < ranges.size() ? ranges[i + 1] : mesh->indexCount;
    MeshBatch batch;
    batch.mesh = mesh;
    batch.firstIndex = first;
    // std::clamp needs a lower bound no greater than the upper, which the min above ensures for
    // first. An end that lies before first gives 0 triangles.
    batch.triangleCount = (std::clamp(end, first, mesh->indexCount) - first) / 3;
    auto stored = batches.emplace(key, batch).first;
    // The name points at the map's own key, so it can't be set until the batch is stored, and the
    // entry must stay in place while items refer to it.
    stored->second.name = &stored->first;
    return &stored->second;
}

// Light volumes share the batches map with render meshes, keyed by the bare mesh name and covering
// the whole mesh.
MeshBatch* MaterialLibrary::GetLightVolumeBatch(int lightKind)
{
    const char* meshName = LightVolumeMesh(lightKind);
    if (!meshName)
        return nullptr;
    const auto found = batches.find(meshName);
    if (found != batches.end())
        return &found->second;
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!resources)
        return nullptr;
    MeshBatch batch;
    batch.mesh = resources->GetMesh(meshName);
    batch.firstIndex = 0;
    batch.triangleCount = batch.mesh->indexCount / 3;
    auto stored = batches.emplace(meshName, batch).first;
    stored->second.name = &stored->first;
    return &stored->second;
}

// The pass must be a valid index. The first item with a key creates its group; the returned entry
// holds the group's address and the item's place in it, which RemoveEntries needs later.
QueueEntry MaterialLibrary::AddToPassQueue(int pass, const DrawItem& item)
{
    Group& group = passQueues[static_cast<size_t>(pass)][item.groupKey];
    QueueEntry entry{&group, static_cast<int>(group.size())};
    group.push_back(item);
    return entry;
}

// One item per submesh and per pass line of the submesh's material. A blueprint may name more
// materials than the mesh has groups: the extra ones draw nothing, so no range is read past
// the mesh's end.
void MaterialLibrary::AddRenderMesh(RenderMesh& renderMesh)
{
    if (!renderMesh.mesh)
        return;
    const size_t submeshes = std::min(renderMesh.materialNames.size(), GroupCount(*renderMesh.mesh));
    // Both results can be dereferenced: GetMaterial falls back to Default, and GetMeshBatch gives
    // null just for a null mesh or a negative submesh, which can't occur here.
    for (size_t i = 0; i < submeshes; ++i)
        QueueMaterialLines(renderMesh, DrawItem::Kind_RenderMesh, static_cast<int>(i),
                           *GetMaterial(renderMesh.materialNames[i]),
                           *GetMeshBatch(renderMesh, static_cast<int>(i)), renderMesh.queueEntries);
}

void MaterialLibrary::RemoveRenderMesh(RenderMesh& renderMesh)
{
    RemoveEntries(renderMesh.queueEntries);
}

void MaterialLibrary::AddLight(Light& light)
{
    const char* materialName = LightMaterial(light.GetKind());
    MeshBatch* batch = materialName ? GetLightVolumeBatch(light.GetKind()) : nullptr;
    // Besides an unknown kind, this catches a volume that is not cached yet while there is no
    // resource manager to load it.
    if (!batch)
        return;
    QueueMaterialLines(light, DrawItem::Kind_Light, 0, *GetMaterial(materialName), *batch,
                       light.queueEntries);
}

// Render meshes group by effect, then material; lights by material, then effect. The key's
// byte order is the pass's drawing order.
void MaterialLibrary::QueueMaterialLines(Hx::Component& component, int kind, int submesh,
                                         RenderMaterial& material, MeshBatch& batch,
                                         std::vector<QueueEntry>& entries)
{
    const Hx::GameObjectHandle owner =
        component.GetOwner() ? component.GetOwner()->GetHandle() : Hx::GameObjectHandle();
    for (size_t line = 0; line < material.passes.size(); ++line)
    {
        const MaterialPass& pass = material.passes[line];
        DrawItem item;
        item.owner = owner;
        item.submesh = submesh;
        item.passLine = static_cast<int>(line);
        item.kind = kind;
        item.batchKey = *batch.name;
        item.effect = pass.effect;
        item.material = &material;
        item.batch = &batch;
        item.component = &component;
        // This is the position that the push_back below will fill. A line whose pass is not
        // registered pushes nothing, so the next line takes the same number and the list has no
        // gaps.
        item.ownerEntry = static_cast<int>(entries.size());
        const std::string effectName = pass.effect ? pass.effect->name : std::string();
        item.groupKey = kind == DrawItem::Kind_Light ? material.name + effectName + item.batchKey
                                                     : effectName + material.name + item.batchKey;
        const int passIndex = FindPass(pass.pass);
        if (passIndex < 0)
        {
            std::printf("Pass: %s wasn't Registered\n", pass.pass.c_str());
            continue;
        }
        entries.push_back(AddToPassQueue(passIndex, item));
    }
}

void MaterialLibrary::RemoveLight(Light& light)
{
    RemoveEntries(light.queueEntries);
}

// The group's last item moves into the freed place, so groups stay contiguous and a removal
// costs one move.
void MaterialLibrary::RemoveEntries(std::vector<QueueEntry>& entries)
{
    // Entries have to be walked by reference: the item moved into a freed place may belong to the
    // same component, and UpdateOwnerEntry then corrects an entry of this list before the loop
    // reaches it. With one component's items at 0 and 1 of a group, freeing 0 moves the second
    // there and sets its entry to 0, which the next turn pops.
    for (const QueueEntry& entry : entries)
    {
        Group& group = *entry.group;
        const size_t index = static_cast<size_t>(entry.index);
        if (index + 1 < group.size())
        {
            UpdateOwnerEntry(group.back(), entry.index);
            group[index] = group.back();
        }
        // An emptied group stays in its queue, so a later item with the same key goes into the
        // same group.
        group.pop_back();
    }
    // Cleared after the loop, since UpdateOwnerEntry may still write into the list during it.
    entries.clear();
}

// The item's own component is told, not the first component of its kind on the owner: an
// object may carry several render meshes, and the component outlives its owner's handle.
void MaterialLibrary::UpdateOwnerEntry(const DrawItem& item, int newIndex)
{
    if (!item.component || (item.kind != DrawItem::Kind_RenderMesh && item.kind != DrawItem::Kind_Light))
        return;
    // The kind decides the cast, so it must match the component's real type; QueueMaterialLines
    // stores the two together.
    std::vector<QueueEntry>& entries = item.kind == DrawItem::Kind_Light
                                           ? static_cast<Light*>(item.component)->queueEntries
                                           : static_cast<RenderMesh*>(item.component)->queueEntries;
    if (item.ownerEntry >= 0 && static_cast<size_t>(item.ownerEntry) < entries.size())
        entries[static_cast<size_t>(item.ownerEntry)].index = newIndex;
}

// Takes the view and frame time once for the whole pass. Without a graphics manager or core it
// goes on with an identity view and a time of 0.
void MaterialLibrary::DrawPass(int pass)
{
    instances.clear();
    instanceComponents.clear();
    if (pass < 0 || static_cast<size_t>(pass) >= passQueues.size())
        return;
    // Collecting pointers lets Hud reorder the groups without touching the queue; the stable sort
    // leaves groups of equal z in key order.
    std::vector<const Group*> order;
    for (const auto& [key, group] : passQueues[static_cast<size_t>(pass)])
        order.push_back(&group);
    // Screen furniture draws without depth, so it is painted from the back: a page's backdrop
    // (set back to z -40) never covers the pop-up banner whose material happens to sort first.
    if (pass == FindPass("Hud"))
        std::stable_sort(order.begin(), order.end(),
                         [](const Group* a, const Group* b) { return BackmostZ(*a) < BackmostZ(*b); });
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const Hx::Mtx44 worldView = graphics ? graphics->view : Hx::Mtx44::Identity();
    const Hx::Core* core = Hx::Core::GetInstance();
    const float frameTime = core ? static_cast<float>(core->GetSmoothedFrameTime()) : 0.0f;
    for (const Group* group : order)
        DrawGroup(*group, worldView, frameTime);
}

// Packs one record per visible item, then draws them together. Items are skipped before anything
// is appended for them, so instances[i] and instanceComponents[i] describe the same item.
void MaterialLibrary::DrawGroup(const Group& group, const Hx::Mtx44& worldView, float frameTime)
{
    instances.clear();
    instanceComponents.clear();
    const DrawItem* last = nullptr;
    for (const DrawItem& item : group)
    {
        if (!item.owner.getNonConst())
            continue;
        if (item.kind == DrawItem::Kind_RenderMesh)
        {
            const RenderMesh* renderMesh = static_cast<const RenderMesh*>(item.component);
            if (!renderMesh->inView || !renderMesh->visible)
                continue;
            instances.emplace_back();
            renderMesh->PackInstance(item.material->passes[static_cast<size_t>(item.passLine)].kind,
                                     instances.back(), worldView, frameTime);
        }
        else if (item.kind == DrawItem::Kind_Light)
        {
            const Light* light = static_cast<const Light*>(item.component);
            if (!light->inView || !light->visible)
                continue;
            instances.emplace_back();
            light->PackInstance(instances.back());
        }
        else
            continue;
        instanceComponents.push_back(item.component);
        // A single drawn item can stand for the group, because the group key is made from the
        // effect, material and batch names.
        last = &item;
    }
    // With nothing visible, the group ends before an effect or texture is set.
    if (!last)
        return;
    // A mesh held in memory has no vertex buffer to instance from; it is drawn one by one.
    const bool instanced = static_cast<int>(instances.size()) > instancingThreshold && last->effect &&
                           last->effect->secondTechnique && last->batch && last->batch->mesh &&
                           !last->batch->mesh->dynamic;
    // The threshold has to be exceeded: if it were 4, four instances would be drawn singly and
    // five in one instanced call. An effect without a second technique takes the single path
    // whatever the count.
    if (instanced)
        DrawInstancesInstanced(*last);
    else
        DrawInstancesSingly(*last);
}

void MaterialLibrary::DrawInstancesSingly(const DrawItem& last)
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (!graphics || !last.batch)
        return;
    // Effect and textures are set once here; from one draw to the next, just the component and its
    // record change.
    graphics->currentEffect = last.effect;
    last.material->ApplyPassTextures(last.passLine);
    const int kind = last.material->passes[static_cast<size_t>(last.passLine)].kind;
    for (size_t i = 0; i < instances.size(); ++i)
        graphics->DrawInstance(last.batch->mesh, last.batch->firstIndex, last.batch->triangleCount, kind,
                               instanceComponents[i], instances[i]);
}

// Unlike the single path, this passes no components on, so whatever differs between the objects
// has to be in their instance records.
void MaterialLibrary::DrawInstancesInstanced(const DrawItem& last)
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (!graphics || !last.batch)
        return;
    graphics->currentEffect = last.effect;
    last.material->ApplyPassTextures(last.passLine);
    graphics->DrawInstanced(instances, last.batch->mesh, last.batch->firstIndex, last.batch->triangleCount,
                            last.material->passes[static_cast<size_t>(last.passLine)].kind);
}

// Does not return null. A name whose file can't be opened gets Default, and the failure is not
// remembered, so the next request tries the file again.
RenderMaterial* MaterialLibrary::GetMaterial(const std::string& name)
{
    const auto found = materials.find(name);
    if (found != materials.end())
        return &found->second;
    if (RenderMaterial* loaded = LoadMaterial(name))
        return loaded;
    // Creates an entry if CreateDefaultMaterial has not run yet; without pass lines such a
    // material queues nothing.
    return &materials["Default"];
}

RenderMaterial* MaterialLibrary::LoadMaterial(const std::string& name)
{
    std::ifstream file(Platform::ResolvePath("materials/" + name + ".txt"));
    if (!file)
        return nullptr;
    // Stored before parsing, so the material is filled in at the address that draw items will
    // hold.
    RenderMaterial& material = materials[name];
    material.name = name;
    material.ParseFile(file, *this);
    // Bindings tie the material's parameters to the effects of its pass lines, so the lines have
    // to be parsed first.
    material.BuildBindings();
    return &material;
}

void MaterialLibrary::CreateDefaultMaterial()
{
    RenderMaterial& material = materials["Default"];
    // Emptied first so that a second call does not pile up pass lines. The material object itself
    // stays, and items pointing at it remain attached.
    material.passes.clear();
    material.AddDefaultPass();
    material.BuildBindings();
}

// Null for an index out of range, including the -1 that FindPass gives for an unknown name.
const MaterialLibrary::PassQueue* MaterialLibrary::GetPassQueue(int pass) const
{
    return pass >= 0 && static_cast<size_t>(pass) < passQueues.size() ? &passQueues[static_cast<size_t>(pass)]
                                                                      : nullptr;
}

} // namespace Vo
