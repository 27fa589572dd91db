#pragma once
#include "graphics/animation/RagdollBone.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

namespace Hx
{
class HexialValue;
}

// Builds a tree of jointed rigid bodies from the bones under its "Skeleton" node: one object
// per bone from its blueprint, joined to the body it hangs from by a point joint and a
// limited hinge. From then on the physics system alone moves the bodies. The owner's body is
// the root. A bone's first child hangs from it; each later sibling hangs from the one before.
class RagdollLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_RagdollLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Reading only: appends the records of the "Skeleton" node.
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Creates and joins the bodies, once.
    void VInitialize(int arg) override;
    void VUpdate(float) override {}

    const std::vector<RagdollBone>& GetBones() const { return bones; }

private:
    // Appends the bone of the node, its subtree and then its later siblings, in that order.
    void ParseBone(Hx::HexialValue* node, int partner);
    // Creates, places, joins and initialises the body of one record.
    void BuildBone(RagdollBone& bone);

    std::vector<RagdollBone> bones;
    bool built = false;
};
