#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <vector>

namespace Vo
{
struct CullRecord;
}

// Marks a static object for the renderer's cull tree: its render mesh's box and its light's
// box enter the tree at the next build, and their in-view flags follow the camera.
class CulledStatic : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_CulledStatic;

    ~CulledStatic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    // Both do nothing when the component already is (or is not) listed.
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    // The render mesh's box (first) and the light's box, as the object stands now.
    static void AddCullRecords(CulledStatic& culledStatic, std::vector<Vo::CullRecord>& records);
    bool IsListed() const { return systemLink.IsLinked(); }

    // The index of the object's last record in the tree, -1 until a build.
    int leafIndex = -1;
};
