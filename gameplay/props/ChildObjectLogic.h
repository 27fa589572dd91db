#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>
#include <vector>

// Creates the objects of its "Names" as children of its object when the object is
// initialised, optionally in the object's own mesh colour. The children go with the object.
class ChildObjectLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ChildObjectLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float) override {}

    std::vector<std::string> names;
    bool copyColor = false;

private:
    void ReadNames(Hx::HexialValue* component);
    void WriteNames(Hx::HexialValue* component) const;
};
