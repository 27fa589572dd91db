#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

// Tags an object with a material id that gameplay reads from objects it touches (id 1 makes
// the car and the gun vehicle react). Draws and updates nothing.
class Material : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_Material;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}

    int materialId = 0;
};
