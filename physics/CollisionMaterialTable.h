#pragma once
#include "physics/CollisionMaterial.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vo
{

// The named collision materials: the built-in "Default" and those of the materials file.
// Colliders keep the address of their material, so the storage never moves: it is reserved
// once and a file with more materials than fit is reported and cut short.
class CollisionMaterialTable
{
public:
    static constexpr const char* FileName = "Materials\\CollisionMaterials.xml";
    static constexpr size_t Capacity = 256;

    CollisionMaterialTable();
    CollisionMaterialTable(const CollisionMaterialTable&) = delete;
    CollisionMaterialTable& operator=(const CollisionMaterialTable&) = delete;

    // Builds the table from "Default" and the file; an unreadable file leaves "Default" alone.
    void LoadCollisionMaterials(const char* path = FileName);
    // The material of that name, or the default one.
    CollisionMaterial* FindCollisionMaterial(const std::string& name);
    CollisionMaterial* GetDefaultMaterial() { return defaultMaterial; }
    size_t GetCount() const { return storage.size(); }

    // "0" skips a bit, "1" sets it and moves on, anything else is ignored; bits past the
    // sixteenth are dropped.
    static uint16_t ParseCollisionMask(const std::string& text);

private:
    void Reset();
    CollisionMaterial* Append(const CollisionMaterial& material);

    std::vector<CollisionMaterial> storage;
    std::map<std::string, CollisionMaterial*> byName;
    CollisionMaterial* defaultMaterial = nullptr;
};

} // namespace Vo
