#pragma once
#include "hexmoor/objects/ComponentListSystem.h"

namespace Hx
{

class Transform;

// Updates the motion and world matrix of every active transform once per frame. Only the
// roots of hierarchies are walked from the list; each updates its descendants, parents
// before children, so a child's transform is updated even when it is not in the list.
class Transformer_ : public ComponentListSystem<Transformer_, Transform>
{
public:
    const char* VName() override { return "Transformer"; }
    void VUpdate(float dt) override;
};

} // namespace Hx
