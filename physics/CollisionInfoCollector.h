#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "physics/CollectedCollision.h"

#include <vector>

namespace Vo
{

// How gameplay code learns what its object touched: the colliders of the object find the
// collector when they initialise, and the physics system appends a record for every contact
// it resolves with one of them. The records are those of the current frame's passes: the
// physics system empties the list when a frame advances time.
class CollisionInfoCollector : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_CollisionInfoCollector;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VActivate() override;
    void VDeactivate() override;

    int GetCount() const { return static_cast<int>(records.size()); }
    // Null for an index outside the records.
    const CollectedCollision* GetRecord(int index) const;
    const std::vector<CollectedCollision>& GetRecords() const { return records; }

    void Add(const CollectedCollision& record) { records.push_back(record); }
    // Keeps the storage, so a collector that meets contacts every frame stops allocating.
    void Clear() { records.clear(); }

private:
    std::vector<CollectedCollision> records;
};

} // namespace Vo
