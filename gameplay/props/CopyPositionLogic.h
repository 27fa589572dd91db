#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// Makes a prop follow the chosen position components of another named object: bit 0 of
// "Axis Flags" copies x, bit 1 y, bit 2 z. A prop with a body is moved through the body, so
// the physics step carries it.
class CopyPositionLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CopyPositionLogic;
    static constexpr int AllAxes = 7;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    std::string objectName;
    // Nothing is copied until the data says which axes.
    int axisFlags = 0;

private:
    bool flagsReported = false;
};
