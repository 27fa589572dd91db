/*
 * Keeps one chunk of track: its flags, difficulty, bounding box, end snap and allowed
 * orientations, read from a data file and written back to it. The chunk's game objects stay in a
 * handle list that the caller passes in, while the chunk holds a matching list of placements in
 * its own space, paired with the handles by index. Load fills the metadata, CreateObjects reads
 * the same file again for the objects, and TransformObjects then stands them at a position,
 * orientation and scale. Editing runs the other way: adding, removing or capturing objects updates
 * the placements and then the bounds. The end snap and bounds let a placement be tested against
 * the floor and the chunk's exit be found in the world.
 */
#include "levels/autogen/LevelChunk.h"

#include "gameplay/props/StartTunnelLogic.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "levels/LevelSwitch.h"
#include "levels/autogen/ChunkEditorHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Vo
{
namespace
{

// Reads into a local array first, so a failed read leaves the caller's vector as it was.
// ReadBoundsAndEndSnap relies on the result to tell a missing element from a real one.
bool ReadVec3(const Hx::HexialValue* value, Hx::Vec3& out)
{
    float read[3];
    if (!Hx::HexialValue::readFloats(value, read, 3, "Vo::LevelChunk::Load"))
        return false;
    out = Hx::Vec3(read[0], read[1], read[2]);
    return true;
}

// Reads straight into the caller's matrix, so unlike ReadVec3 it does not itself keep the old
// elements when the read fails.
bool ReadMtx33(const Hx::HexialValue* value, Hx::Mtx33& out)
{
    return Hx::HexialValue::readFloats(value, out.m, 9, "Vo::LevelChunk::Load");
}

void AppendVec3(Hx::HexialValue* parent, const char* name, const Hx::Vec3& vector)
{
    Hx::HexialValue* value = parent->appendChildOfType("Vector3");
    const float elements[3] = {vector.x, vector.y, vector.z};
    value->writeFloats(elements, 3);
    value->setName(name);
    value->storeTypeName("Vector3");
}

void AppendMtx33(Hx::HexialValue* parent, const char* name, const Hx::Mtx33& matrix)
{
    Hx::HexialValue* value = parent->appendChildOfType("Matrix3x3");
    value->writeFloats(matrix.m, 9);
    // Entries of the allowed orientations list pass no name, since ReadMetadata walks them in
    // order instead of looking them up.
    if (name)
        value->setName(name);
    value->storeTypeName("Matrix3x3");
}

void AppendBoolean(Hx::HexialValue* parent, const char* name, bool content)
{
    parent->appendChildOfType("Boolean")->assignBoolean(content, name, "Boolean");
}

// Falls back to the given value in three cases: no parent, no child of that name, or a child that
// is not a boolean. Callers can therefore pass the result of a failed node lookup straight in.
bool NamedBoolean(const Hx::HexialValue* parent, const char* name, bool otherwise)
{
    const Hx::HexialValue* value = parent ? parent->findChild(name) : nullptr;
    return value && value->getKind() == Hx::HexialBoolean ? value->getBits() != 0 : otherwise;
}

// Takes the scale out of a matrix and keeps its directions. A column of zero length is left as it
// is, because it has no direction and normalising it would divide by zero.
Hx::Mtx33 NormalisedColumns(const Hx::Mtx33& matrix)
{
    Hx::Mtx33 result = matrix;
    for (int column = 0; column < 3; ++column)
    {
        const Hx::Vec3 axis = matrix.GetColumn(column);
        if (axis.LengthSq() > 0.0f)
            result.SetColumn(axis.Normalize(), column);
    }
    return result;
}

// An allowed orientation's columns made unit length. A column that already is, as far as a file's
// six decimals tell, stays as written: normalised again it could move in the last decimal, and a
// saved file would not read back the same.
Hx::Mtx33 UnitColumns(const Hx::Mtx33& matrix)
{
    Hx::Mtx33 result = matrix;
    for (int column = 0; column < 3; ++column)
    {
        const Hx::Vec3 axis = matrix.GetColumn(column);
        const float lengthSq = axis.LengthSq();
        // The tolerance is on the squared length. A column written as 0.707107, 0.707107, 0 has a
        // squared length of about 1.0000006 and is kept, while one of length 2 gives 4 and is
        // normalised.
        if (lengthSq > 0.0f && std::fabs(lengthSq - 1.0f) > 1e-5f)
            result.SetColumn(axis.Normalize(), column);
    }
    return result;
}

// Divides element by element, and a zero divisor gives 0 instead of infinity. For example (6, 4,
// 5) by (2, 1, 0) gives (3, 4, 0), so an owner flattened on one axis still yields finite
// placements.
Hx::Vec3 Divide(const Hx::Vec3& a, const Hx::Vec3& b)
{
    auto safe = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return Hx::Vec3(safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z));
}

} // namespace

// Treats tiny values of either sign as zero: 0.000001 counts as not set, -0.5 as set.
bool LevelChunk::IsSet(float element)
{
    return std::fabs(element) > 0.00001f;
}

// Refuses an empty name, either kind of slash and two dots in a row, so a name cannot lead to
// another directory. "ramp.1" passes and "ramp..1" does not. Load, Save and CreateObjects all ask
// this before they open the path, and a new method that uses the path should do the same.
bool LevelChunk::IsSafeName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

void LevelChunk::Report(const char* text) const
{
    Debug::Warning(4, __FILE__, __LINE__, "Vo::LevelChunk::Load", "%s (chunk %s)", text, name.c_str());
}

bool LevelChunk::Load()
{
    // Cleared before the file is opened, so that a chunk whose file is missing does not keep the
    // orientation limits of an earlier load.
    limitOrientation = false;
    allowedOrientations.clear();
    std::unique_ptr<Hx::HexialDataMap> map(
        IsSafeName(name) ? Hx::HexialDataMap::createFromFile(GetPath().c_str()) : nullptr);
    if (!map)
    {
        std::printf("ERROR: No such chunk exists.  Did you mis-spell it?\n");
        return false;
    }
    // The map owns the values and is freed on return, so ReadFromValue has to copy what it keeps
    // and must not store pointers into the tree.
    return ReadFromValue(map->getRoot());
}

// Reads the metadata from an already parsed tree and creates no objects. The version decides the
// path: 0 skips the bounds and end snap, later ones require them, and only the current version
// takes its start, finish, difficulty and orientation limits from the metadata node. A false
// return does not roll back fields that were already read.
bool LevelChunk::ReadFromValue(const Hx::HexialValue* root)
{
    // ReadMetadata appends to the list, so without this a second read would add its orientations
    // to those of the first.
    limitOrientation = false;
    allowedOrientations.clear();
    const Hx::HexialValue* autogen = root ? root->findChildByTypeName("AutogenData") : nullptr;
    if (!autogen)
    {
        Report("Bad LevelChunk data.  No <AutogenData> tag.");
        return false;
    }
    const Hx::HexialValue* versionValue = autogen->findAttribute("version");
    // The kind is checked before the number is read, so a version stored as text or as a float is
    // refused here.
    if (!versionValue || versionValue->getKind() != Hx::HexialInteger)
    {
        Report("Bad version property of AutogenData.");
        return false;
    }
    const int version = versionValue->getInteger();
    if (version < 0 || version > FileVersion)
    {
        Report("Invalid version of AutogenData.");
        return false;
    }
    if (version == 0)
    {
        // The oldest files kept only the road's two snap points; bounds and end snap stay.
        const Hx::HexialValue* road = autogen->findChildByTypeName("RoadData");
        const Hx::HexialValue* count = road ? road->getFirstChild() : nullptr;
        // A wrong count is only reported; the read goes on and can still succeed, as nothing below
        // uses these snap points.
        if (!count || count->getInteger() != 2)
            Report("Need two snap points in LevelChunk.");
    }
    else if (!ReadBoundsAndEndSnap(autogen))
        return false;

    if (version == FileVersion)
    {
        ReadMetadata(autogen->findChildByTypeName("Metadata"));
        return true;
    }
    // Files older than the current version get start and finish from the blueprints they contain,
    // and the same middle difficulty that ReadMetadata uses when none is given.
    DeriveStartAndFinish(root);
    limitOrientation = false;
    difficulty = 0.5f;
    return true;
}

// Fails on a missing box, corner, end snap or position, but takes the end snap's orientation and
// scale only if they are there, leaving the old values otherwise. It also sets the checkpoint
// flag, for the current version too, which is why ReadMetadata does not.
bool LevelChunk::ReadBoundsAndEndSnap(const Hx::HexialValue* autogen)
{
    const Hx::HexialValue* box = autogen->findChildByTypeName("BoundingBox");
    if (!box)
    {
        Report("Missing AutogenData/BoundingBox node.");
        return false;
    }
    if (!ReadVec3(box->findChild("min"), boundsMin))
    {
        Report("Missing AutogenData/BoundingBox/\"min\" Vector3.");
        return false;
    }
    if (!ReadVec3(box->findChild("max"), boundsMax))
    {
        Report("Missing AutogenData/BoundingBox/\"max\" Vector3.");
        return false;
    }
    const Hx::HexialValue* snap = autogen->findChildByTypeName("EndSnap");
    if (!snap)
    {
        Report("Missing AutogenData/EndSnap node.");
        return false;
    }
    // The position must read successfully before its siblings are visited, since the orientation
    // is found by stepping on from this node.
    const Hx::HexialValue* pos = snap->findChild("Pos");
    if (!ReadVec3(pos, endSnapPosition))
    {
        Report("Missing AutogenData/EndSnap/\"Pos\" Vector3.");
        return false;
    }
    // The orientation and the scale follow the position, whatever their names.
    if (const Hx::HexialValue* ori = pos->getNext())
    {
        ReadMtx33(ori, endSnapOrientation);
        if (const Hx::HexialValue* scale = ori->getNext())
            ReadVec3(scale, endSnapScale);
    }
    // Files before the metadata had it only for this flag, and a flag of another kind meant set.
    checkpoint = NamedBoolean(autogen->findChildByTypeName("Metadata"), "checkpoint", true);
    return true;
}

// Accepts a null node: the flags then come out false and the difficulty 0.5.
void LevelChunk::ReadMetadata(const Hx::HexialValue* metadata)
{
    start = NamedBoolean(metadata, "start", false);
    finish = NamedBoolean(metadata, "finish", false);
    const Hx::HexialValue* level = metadata ? metadata->findChild("difficulty") : nullptr;
    // Only a float counts. A difficulty stored as the integer 1 is read as 0.5, not 1.0.
    difficulty = level && level->getKind() == Hx::HexialFloat ? level->getFloat() : 0.5f;
    limitOrientation = NamedBoolean(metadata, "limit_ori", false);
    if (!limitOrientation)
        return;
    // The node cannot be null here, because limit_ori is true only when it was found inside it.
    const Hx::HexialValue* list = metadata->findChildByTypeName("AllowedOrientations");
    for (const Hx::HexialValue* entry = list ? list->getFirstChild() : nullptr; entry;
         entry = entry->getNext())
    {
        Hx::Mtx33 orientation;
        if (ReadMtx33(entry, orientation))
            allowedOrientations.push_back(UnitColumns(orientation));
    }
    // IsPlacementValid looks for a match in this list, so a limit with an empty list would refuse
    // every placement. Dropping the limit keeps the chunk usable. Entries that fail to read are
    // skipped, so a list of nothing but bad entries ends here too.
    if (allowedOrientations.empty())
    {
        Report("Chunk listed as restricting orientation, but has no orientations listed.");
        limitOrientation = false;
    }
}

// Scans the top level of the object list. The root is not null, because ReadFromValue has already
// found the autogen node under it. One matching object is enough to set a flag, and objects
// without a blueprint name are passed over.
void LevelChunk::DeriveStartAndFinish(const Hx::HexialValue* root)
{
    start = finish = false;
    const Hx::HexialValue* objects = root->findChildByTypeName("GameObjects");
    for (const Hx::HexialValue* object = objects ? objects->getFirstChild() : nullptr; object;
         object = object->getNext())
    {
        std::string blueprint;
        if (!Hx::HexialValue::getAttribute(object, "blueprint", blueprint))
            continue;
        start = start || blueprint == "tunnel2";
        finish = finish || blueprint == "EndTunnel2";
    }
}

// Writes everything but the objects, in the layout of the current version, and returns the empty
// object list for Save to fill. The returned node belongs to the map and lives no longer than it
// does.
Hx::HexialValue* LevelChunk::WriteToMap(Hx::HexialDataMap& map) const
{
    Hx::HexialValue* root = map.getRoot();
    root->setKind(Hx::HexialObject);
    root->storeTypeName("LevelChunk");
    Hx::HexialValue* autogen = root->appendChildOfType("AutogenData");
    autogen->setKind(Hx::HexialObject);
    autogen->appendAttribute(Hx::HexialInteger)->assignInteger(FileVersion, "version", "Integer");

    Hx::HexialValue* box = autogen->appendChildOfType("BoundingBox");
    box->setKind(Hx::HexialObject);
    AppendVec3(box, "min", boundsMin);
    AppendVec3(box, "max", boundsMax);

    Hx::HexialValue* snap = autogen->appendChildOfType("EndSnap");
    snap->setKind(Hx::HexialObject);
    // The order of these three matters: reading finds the orientation and scale as the siblings
    // that follow the position, not by their names.
    AppendVec3(snap, "Pos", endSnapPosition);
    AppendMtx33(snap, "Ori", endSnapOrientation);
    AppendVec3(snap, "Scale", endSnapScale);

    Hx::HexialValue* metadata = autogen->appendChildOfType("Metadata");
    metadata->setKind(Hx::HexialObject);
    AppendBoolean(metadata, "checkpoint", checkpoint);
    AppendBoolean(metadata, "start", start);
    AppendBoolean(metadata, "finish", finish);
    metadata->appendChildOfType("Float")->assignFloat(difficulty, "difficulty", "Float");
    AppendBoolean(metadata, "limit_ori", limitOrientation);
    // The list is written only with the limit on, and reading looks for it only then.
    if (limitOrientation)
    {
        Hx::HexialValue* list = metadata->appendChildOfType("AllowedOrientations");
        list->setKind(Hx::HexialArray);
        for (const Hx::Mtx33& orientation : allowedOrientations)
            AppendMtx33(list, nullptr, orientation);
    }

    Hx::HexialValue* objects = root->appendChildOfType("GameObjects");
    objects->setKind(Hx::HexialObject);
    return objects;
}

// The objects are written through their live transforms, so they are moved to the chunk's own
// space for the write and put back under the owner afterwards. Both moves use the stored
// placements, so a change made to an object since the last CaptureObjects is lost from the file
// and from the object itself.
bool LevelChunk::Save(std::vector<Hx::GameObjectHandle>& objects, Hx::Transform& owner)
{
    if (!IsSafeName(name))
    {
        Debug::Warning(4, __FILE__, __LINE__, "Vo::LevelChunk::Save", "A chunk name [%s] cannot name a file.",
                       name.c_str());
        return false;
    }
    TransformObjects(Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33::Identity(), Hx::Vec3(1.0f, 1.0f, 1.0f), objects);
    Hx::HexialDataMap map;
    Hx::HexialValue* list = WriteToMap(map);
    // Handles whose object is gone are skipped, so the file may hold fewer objects than the list.
    for (const Hx::GameObjectHandle& handle : objects)
        if (Hx::GameObject* object = handle.getNonConst())
        {
            Hx::HexialValue* node = list->appendChildOfType("GameObject");
            node->setKind(Hx::HexialObject);
            Hx::GameObject::SaveToLevelLayerFile(node, object, false);
        }
    const bool saved = Hx::HexialDataMap::saveToFile(GetPath().c_str(), &map) > 0;
    // Runs whether or not the file was written, so a failed save does not leave the objects at the
    // origin.
    TransformObjects(owner.GetPos(), owner.GetOrient(), owner.GetScale(), objects);
    return saved;
}

// Appends to the caller's list and to the placements together, so the two must be in step
// beforehand. The objects are left where the file puts them, in chunk space, until
// TransformObjects moves them. If the name is refused, the factory is absent or the file does not
// open, nothing is created.
void LevelChunk::CreateObjects(std::vector<Hx::GameObjectHandle>& objects)
{
    if (!IsSafeName(name) || !G::Factory)
        return;
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(GetPath().c_str()));
    const Hx::HexialValue* list = map ? map->getRoot()->findChildByTypeName("GameObjects") : nullptr;
    for (Hx::HexialValue* node = list ? list->getFirstChild() : nullptr; node; node = node->getNext())
    {
        std::string blueprint;
        if (!Hx::HexialValue::getAttribute(node, "blueprint", blueprint))
        {
            Report("GameObject in LevelChunk is missing its \"blueprint\" name field.");
            continue;
        }
        Hx::GameObject* object = G::Factory->CreateObject(blueprint.c_str());
        // Leaving before either list has grown keeps handles and placements paired when one object
        // fails.
        if (!object)
        {
            Debug::Warning(4, __FILE__, __LINE__, "Vo::LevelChunk::CreateObjects",
                           "Failed to create [%s] found in LevelChunk.  Is its blueprint not loaded?",
                           blueprint.c_str());
            continue;
        }
        Hx::GameObject::SerializeIn(node, object, true);
        objects.push_back(object->GetHandle());
        Hx::Transform& transform = object->GetTransform();
        // Taken after the file's values are in and before Initialize, so the placement is exactly
        // what was saved, whatever initialising does to the transform.
        placements.push_back({transform.GetPos(), transform.GetOrient(), transform.GetScale()});
        object->Initialize(0);
        if (ChunkEditorHost* host = ChunkEditorHost::Get())
            host->RegisterObject(object->GetHandle());
    }
}

// Works from the stored placements and not from where the objects stand now, so repeated calls do
// not add up: moving to x = 10 and then to x = 20 ends at 20, not 30. The placements themselves do
// not change.
void LevelChunk::TransformObjects(const Hx::Vec3& position, const Hx::Mtx33& orientation,
                                  const Hx::Vec3& scale, std::vector<Hx::GameObjectHandle>& objects)
{
    const Hx::Vec3 factor = scale * orientation.GetColumn(0).Length();
    const Hx::Mtx33 rotation = NormalisedColumns(orientation);
    // Handles without a placement, or placements without a handle, are left out instead of being
    // read past the end.
    const size_t count = std::min(objects.size(), placements.size());
    for (size_t i = 0; i < count; ++i)
        if (Hx::GameObject* object = objects[i].getNonConst())
        {
            const ChunkPlacement& placement = placements[i];
            const Hx::Vec3 placed = position + orientation * (factor * placement.position);
            // Uses the rotation with unit columns, so a scale carried in the orientation argument
            // does not enter the object's own orientation.
            const Hx::Mtx33 turned = rotation * placement.orientation;
            Hx::Transform& transform = object->GetTransform();
            transform.SetScale(factor * placement.scale);
            if (ChunkEditorHost* host = ChunkEditorHost::Get())
                host->MoveObject(*object, placed, turned);
            else
            {
                transform.SetPos(placed);
                transform.SetOrient(turned);
            }
            // Brings the previous position up to the new one, so the jump is not left as a
            // movement between the two.
            transform.SetPrevPos(transform.GetLocalPos());
        }
}

// Empties both lists together, since they are paired by index. Handles whose object has already
// gone are passed over.
void LevelChunk::DestroyObjects(std::vector<Hx::GameObjectHandle>& objects)
{
    for (const Hx::GameObjectHandle& handle : objects)
        if (Hx::GameObject* object = handle.getNonConst())
            object->Destroy();
    objects.clear();
    placements.clear();
    boundsMin = boundsMax = Hx::Vec3(0.0f, 0.0f, 0.0f);
    checkpoint = false;
}

// Expresses an object's transform relative to the owner: subtract the owner's position, turn back,
// then divide by its scale. With an unrotated owner at (10, 0, 0) and scale 2, an object at (14,
// 0, 0) of scale 2 gets position (2, 0, 0) and scale 1.
ChunkPlacement LevelChunk::PlacementOf(Hx::GameObject& object, Hx::Transform& owner) const
{
    const Hx::Mtx33 inverse = owner.GetOrient().Inverse();
    Hx::Transform& transform = object.GetTransform();
    return {Divide(inverse * (transform.GetPos() - owner.GetPos()), owner.GetScale()),
            inverse * transform.GetOrient(), Divide(transform.GetScale(), owner.GetScale())};
}

// Takes over the objects' present transforms as their new placements, for example after they were
// moved by hand. An object that is gone keeps its old placement, so the later indices do not
// shift.
void LevelChunk::CaptureObjects(Hx::Transform& owner, std::vector<Hx::GameObjectHandle>& objects)
{
    const size_t count = std::min(objects.size(), placements.size());
    for (size_t i = 0; i < count; ++i)
        if (Hx::GameObject* object = objects[i].getNonConst())
            placements[i] = PlacementOf(*object, owner);
    ComputeBounds(objects);
}

void LevelChunk::AddObject(const Hx::GameObjectHandle& handle, Hx::Transform& owner,
                           std::vector<Hx::GameObjectHandle>& objects)
{
    Hx::GameObject* object = handle.getNonConst();
    // Dead handles and ones already listed are ignored; a duplicate would be moved and saved
    // twice.
    if (!object || std::find(objects.begin(), objects.end(), handle) != objects.end())
        return;
    checkpoint = checkpoint || object->GetComponent(CheckpointLogic::ComponentId);
    start = start || object->GetComponent(StartTunnelLogic::ComponentId);
    finish = finish || object->GetComponent(LevelSwitch::ComponentId);
    objects.push_back(handle);
    // Forces the new placement to the same index as the new handle. With three handles now and one
    // placement, the list grows to two and the new one lands at index 2; surplus placements are
    // cut off.
    placements.resize(objects.size() - 1);
    placements.push_back(PlacementOf(*object, owner));
    ComputeBounds(objects);
}

void LevelChunk::RemoveObject(const Hx::GameObjectHandle& handle, std::vector<Hx::GameObjectHandle>& objects)
{
    const auto found = std::find(objects.begin(), objects.end(), handle);
    if (found == objects.end())
        return;
    if (Hx::GameObject* object = handle.getNonConst())
    {
        checkpoint = checkpoint && !object->GetComponent(CheckpointLogic::ComponentId);
        start = start && !object->GetComponent(StartTunnelLogic::ComponentId);
        finish = finish && !object->GetComponent(LevelSwitch::ComponentId);
    }
    // The index is worked out before the erase, which invalidates the iterator, and the placement
    // at the same index then goes too so that the later pairs stay matched.
    const size_t index = static_cast<size_t>(found - objects.begin());
    objects.erase(found);
    if (index < placements.size())
        placements.erase(placements.begin() + static_cast<std::ptrdiff_t>(index));
    ComputeBounds(objects);
}

// Finds the box, in chunk space, around the mesh boxes of the live objects. It reads the
// placements and not the live transforms, so these must be up to date first. Objects without a
// mesh add nothing, and with no mesh at all the box collapses to the origin.
void LevelChunk::ComputeBounds(std::vector<Hx::GameObjectHandle>& objects)
{
    bool any = false;
    Hx::Vec3 low, high;
    const size_t count = std::min(objects.size(), placements.size());
    for (size_t i = 0; i < count; ++i)
    {
        Hx::GameObject* object = objects[i].getNonConst();
        const auto* render =
            object ? static_cast<const RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
        if (!render || !render->mesh)
            continue;
        const ChunkPlacement& placement = placements[i];
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of the corner number picks maximum or minimum on one axis: corner 5, binary
            // 101, is maximum x, minimum y, maximum z. All eight are needed because a turned
            // object can have any of them outermost.
            const Hx::Vec3 local((corner & 1) ? render->mesh->maximum.x : render->mesh->minimum.x,
                                 (corner & 2) ? render->mesh->maximum.y : render->mesh->minimum.y,
                                 (corner & 4) ? render->mesh->maximum.z : render->mesh->minimum.z);
            const Hx::Vec3 point = placement.position + placement.orientation * (placement.scale * local);
            // The first point sets both low and high, so no starting value is compared with and a
            // box far from the origin does not stretch back to it.
            low = any ? Hx::Vec3(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z))
                      : point;
            high = any ? Hx::Vec3(std::max(high.x, point.x), std::max(high.y, point.y),
                                  std::max(high.z, point.z))
                       : point;
            any = true;
        }
    }
    boundsMin = any ? low : Hx::Vec3(0.0f, 0.0f, 0.0f);
    boundsMax = any ? high : Hx::Vec3(0.0f, 0.0f, 0.0f);
}

// Tests a placement without moving anything: first the orientation limit, then the exit and the
// box against the floor height. A point exactly at the floor height passes. There is no scale
// argument, so a scale counts only if the orientation's columns carry it.
bool LevelChunk::IsPlacementValid(const Hx::Vec3& position, const Hx::Mtx33& orientation) const
{
    if (limitOrientation)
    {
        const Hx::Mtx33 rotation = NormalisedColumns(orientation);
        const Hx::Vec3 up(rotation.m[6], rotation.m[7], rotation.m[8]);
        // Only elements 6 to 8 are compared, and the other six play no part. For unit vectors a
        // dot product above 0.99998 allows a tilt of about 0.36 degrees, which absorbs rounding
        // from the file and from chained rotations.
        const bool allowed = std::any_of(allowedOrientations.begin(), allowedOrientations.end(),
                                         [&](const Hx::Mtx33& a)
                                         { return Hx::Vec3(a.m[6], a.m[7], a.m[8]).Dot(up) > 0.99998f; });
        if (!allowed)
            return false;
    }
    if ((position + orientation * endSnapPosition).z < FloorHeight)
        return false;
    // The box's corners under the placement, from its min corner along its extents.
    const Hx::Vec3 extent = boundsMax - boundsMin;
    // Since the transform is linear, the min corner is placed once and each turned extent added to
    // it; corner 0 is the min corner itself and corner 7 the max.
    const Hx::Vec3 base = position + orientation * boundsMin;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Hx::Vec3 along((corner & 1) ? extent.x : 0.0f, (corner & 2) ? extent.y : 0.0f,
                             (corner & 4) ? extent.z : 0.0f);
        if ((base + orientation * along).z < FloorHeight)
            return false;
    }
    return true;
}

void LevelChunk::GetEndSnap(Hx::Vec3& position, Hx::Mtx33& orientation) const
{
    position = endSnapPosition;
    orientation = endSnapOrientation;
}

// Resets the end snap's scale to 1, so a scale read from a file does not outlive a new snap.
void LevelChunk::SetEndSnap(const Hx::Vec3& position, const Hx::Mtx33& orientation)
{
    endSnapPosition = position;
    endSnapOrientation = orientation;
    endSnapScale = Hx::Vec3(1.0f, 1.0f, 1.0f);
}

// Carries the exit through the chunk's placement. With an unrotated chunk at (10, 0, 0) and an end
// snap at (0, 5, 0) the exit is (10, 5, 0); if the orientation's columns have length 2 it is (10,
// 10, 0), and the scale stays in the resulting orientation.
void LevelChunk::GetWorldEndSnap(const Hx::Mtx33& orientation, const Hx::Vec3& position,
                                 Hx::Mtx33& worldOrientation, Hx::Vec3& worldPosition) const
{
    worldPosition = orientation * endSnapPosition + position;
    worldOrientation = orientation * endSnapOrientation;
}

void LevelChunk::GetBounds(Hx::Vec3& min, Hx::Vec3& max) const
{
    min = boundsMin;
    max = boundsMax;
}

// Also turns the limit on, so the first call changes the chunk from accepting any orientation to
// accepting only those listed. The columns get the same treatment as on reading, so saved and
// loaded entries agree.
void LevelChunk::AddAllowedOrientation(const Hx::Mtx33& orientation)
{
    limitOrientation = true;
    allowedOrientations.push_back(UnitColumns(orientation));
}

} // namespace Vo
