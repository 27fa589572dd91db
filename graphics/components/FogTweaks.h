#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "hexmoor/math/Vec4.h"

// Hands a level's fog colour and distances to the graphics system when it is initialised
// (the last one initialised wins), and again every frame of developer pause so that edits
// show at once. The sky distance also places the far plane of the cameras.
class FogTweaks : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FogTweaks;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Fog values belong to the blueprint, not to level layers.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void ApplyFog() const;

    Hx::Vec4 fogColor;
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    float skyFar = 0.0f;
};
