#pragma once
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/autogen/ChunkPlacement.h"

#include <string>
#include <vector>

namespace Hx
{
class HexialDataMap;
class HexialValue;
class Transform;
} // namespace Hx

namespace Vo
{

// One prefabricated piece of a generated track: the objects of its chunk file placed relative
// to its origin, its bounding box, its exit (the end snap, where the next chunk attaches) and
// what the generator needs to know of it. The record does not own the objects: its owner keeps
// the handle list, and the placements run parallel to it.
class LevelChunk
{
public:
    static constexpr int FileVersion = 2;
    static constexpr float FloorHeight = -70.0f;
    static constexpr const char* Folder = "Levels/AutogenChunks/";
    static constexpr const char* Extension = ".TzChunk";

    // An orientation element counts as set above this magnitude.
    static bool IsSet(float element);
    // Names become file paths under the chunk folder: a name that would leave it is refused.
    static bool IsSafeName(const std::string& name);

    std::string GetPath() const { return Folder + name + Extension; }

    bool Load();
    // Reads a chunk file's data map (the root value); false, reported once, when it is no chunk.
    bool ReadFromValue(const Hx::HexialValue* root);
    // The root "LevelChunk" with its "AutogenData" and an empty "GameObjects"; returns that.
    Hx::HexialValue* WriteToMap(Hx::HexialDataMap& map) const;
    bool Save(std::vector<Hx::GameObjectHandle>& objects, Hx::Transform& owner);

    void CreateObjects(std::vector<Hx::GameObjectHandle>& objects);
    void TransformObjects(const Hx::Vec3& position, const Hx::Mtx33& orientation, const Hx::Vec3& scale,
                          std::vector<Hx::GameObjectHandle>& objects);
    void DestroyObjects(std::vector<Hx::GameObjectHandle>& objects);
    void CaptureObjects(Hx::Transform& owner, std::vector<Hx::GameObjectHandle>& objects);
    void AddObject(const Hx::GameObjectHandle& object, Hx::Transform& owner,
                   std::vector<Hx::GameObjectHandle>& objects);
    void RemoveObject(const Hx::GameObjectHandle& object, std::vector<Hx::GameObjectHandle>& objects);
    void ComputeBounds(std::vector<Hx::GameObjectHandle>& objects);

    bool IsPlacementValid(const Hx::Vec3& position, const Hx::Mtx33& orientation) const;

    void GetEndSnap(Hx::Vec3& position, Hx::Mtx33& orientation) const;
    void SetEndSnap(const Hx::Vec3& position, const Hx::Mtx33& orientation);
    void GetWorldEndSnap(const Hx::Mtx33& orientation, const Hx::Vec3& position, Hx::Mtx33& worldOrientation,
                         Hx::Vec3& worldPosition) const;
    void GetBounds(Hx::Vec3& min, Hx::Vec3& max) const;
    void AddAllowedOrientation(const Hx::Mtx33& orientation);
    void ClearAllowedOrientations() { allowedOrientations.clear(); }

    std::string name = "Test Chunk";
    Hx::Vec3 endSnapPosition = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 endSnapOrientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Vec3 endSnapScale = Hx::Vec3(1.0f, 1.0f, 1.0f);
    std::vector<ChunkPlacement> placements;
    Hx::Vec3 boundsMin = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Vec3 boundsMax = Hx::Vec3(0.0f, 0.0f, 0.0f);
    bool checkpoint = false;
    bool start = false;
    bool finish = false;
    float difficulty = 0.5f;
    bool limitOrientation = false;
    std::vector<Hx::Mtx33> allowedOrientations;
    // The chunk's place in its catalogue (from 1); the order of every chunk set.
    unsigned identity = 0;

private:
    bool ReadBoundsAndEndSnap(const Hx::HexialValue* autogen);
    void ReadMetadata(const Hx::HexialValue* metadata);
    void DeriveStartAndFinish(const Hx::HexialValue* root);
    void Report(const char* text) const;
    ChunkPlacement PlacementOf(Hx::GameObject& object, Hx::Transform& owner) const;
};

} // namespace Vo
