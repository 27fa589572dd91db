#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// Gives its object a name that no other object may hold: the object that held it before is
// destroyed, so the newest object of the name wins.
class SingleName : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SingleName;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int reloading) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float) override {}

    std::string name;
};
