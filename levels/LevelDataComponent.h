#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// Tells the running level about itself: its music, its level type and the developers' best
// time. The level's music starts when the object is initialised, that is when the level file
// has been loaded.
class LevelDataComponent : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_LevelDataComponent;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}

    void ChangeMusicNow();

    unsigned hxLevel = 0;
    unsigned music = 0;
    unsigned levelId = 0;
    float devFastestTime = 0.0f;
};

} // namespace Vo
