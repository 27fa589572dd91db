/*
 * Builds the list of surface materials from an XML file and answers lookups by name. A load starts
 * over from the built-in default, then appends one material per entry of the file and maps its
 * name to the stored address. A reload reuses the storage, so addresses taken before it no longer
 * stand for the same material.
 */
#include "physics/CollisionMaterialTable.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

#include <memory>

namespace Vo
{

namespace
{

// Restitution 0.3, friction 0.5, and bit 0 in both masks, so two default surfaces pair with each
// other.
constexpr CollisionMaterial DefaultMaterial{0.3f, 0.5f, 1, 1};

} // namespace

CollisionMaterialTable::CollisionMaterialTable()
{
    Reset();
}

void CollisionMaterialTable::Reset()
{
    byName.clear();
    storage.clear();
    storage.reserve(Capacity);
    defaultMaterial = Append(DefaultMaterial);
    byName["Default"] = defaultMaterial;
}

CollisionMaterial* CollisionMaterialTable::Append(const CollisionMaterial& material)
{
    // Growing past the reserved capacity would move the storage and leave every address handed out
    // dangling. The default takes one slot, so 255 remain for the file.
    if (storage.size() >= Capacity)
        return nullptr;
    storage.push_back(material);
    return &storage.back();
}

void CollisionMaterialTable::LoadCollisionMaterials(const char* path)
{
    Reset();
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path));
    const Hx::HexialValue* root = map ? map->getRoot() : nullptr;
    if (!root || !root->isContainer())
        return;
    for (Hx::HexialValue* entry = root->getFirstChild(); entry; entry = entry->getNext())
    {
        // A value the entry lacks stays zero; with neither mask given, the material pairs with
        // nothing.
        CollisionMaterial* material = Append(CollisionMaterial());
        if (!material)
        {
            Debug::Warning(2, __FILE__, __LINE__, "Vo::CollisionMaterialTable::LoadCollisionMaterials",
                           "%s holds more than %d materials; \"%s\" and the ones after it are ignored.", path,
                           static_cast<int>(Capacity - 1), entry->getName().c_str());
            break;
        }
        if (entry->isContainer())
        {
            const Hx::HexialValue* items = entry->getFirstChild();
            Hx::HexialValue::getNamed(items, "Friction", material->Friction);
            Hx::HexialValue::getNamed(items, "Restitution", material->Restitution);
            std::string mask;
            if (Hx::HexialValue::getNamed(items, "Layer", mask))
                material->Layer = ParseCollisionMask(mask);
            mask.clear();
            if (Hx::HexialValue::getNamed(items, "Collides", mask))
                material->Collides = ParseCollisionMask(mask);
        }
        // emplace keeps the first entry of a name: a later duplicate, or one called "Default",
        // takes a slot but is never found.
        byName.emplace(entry->getName(), material);
    }
}

CollisionMaterial* CollisionMaterialTable::FindCollisionMaterial(const std::string& name)
{
    const auto found = byName.find(name);
    return found == byName.end() ? defaultMaterial : found->second;
}

uint16_t CollisionMaterialTable::ParseCollisionMask(const std::string& text)
{
    uint32_t mask = 0;
    int bit = 0;
    // The leftmost digit is bit 0: "0110" gives 2 + 4 = 6, and "01 10" gives the same.
    for (const char c : text)
    {
        if (c != '0' && c != '1')
            continue;
        if (c == '1' && bit < 16)
            mask |= 1u << bit;
        ++bit;
    }
    return static_cast<uint16_t>(mask);
}

} // namespace Vo
