#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The picture in the middle of the screen at a level's start: its material animates on the
// mesh's Float1 value, which runs from 0 to 2 over the time to interpolate; then the object
// goes away.
class LevelStartTextLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_LevelStartTextLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VUpdate(float dt) override;

    float elapsed = 0.0f;
    float textScale = 1.0f;
    float timeToInterpolate = 1.0f;
    float interpolation = 0.0f;
};
