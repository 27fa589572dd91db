#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

// An older mesh type that blueprints may still name; it holds and draws nothing.
class StaticMesh : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_StaticMesh;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 1; }
    void VActivate() override {}
    void VDeactivate() override {}
};
