#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Pulses the light of its object, and the intensity of its render mesh's colour 1, with the
// music beat: highest on the beat, falling linearly to nothing one second later. Developer
// pause shows the unpulsed base values, so that they can be edited.
class LightPulse : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_LightPulse;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Takes the base values from the light and the mesh.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    float baseIntensity = 0.0f;
    float baseMeshIntensity = 0.0f;
    float pulseIntensity = 1.0f;

private:
    // From the start of a developer pause until its end has taken the base values back.
    bool showingBase = false;
};
