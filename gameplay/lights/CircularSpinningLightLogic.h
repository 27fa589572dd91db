#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A ring of "CircularSpinningLight" objects around the owner, at its height, spinning about
// it. The ring starts at a random angle so that neighbouring rings do not turn in step; the
// component owns its lights and destroys them with itself.
class CircularSpinningLightLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CircularSpinningLightLogic;
    // A ring of more lights than this is a typing slip that would flood the light pass.
    static constexpr int MaxLights = 64;

    CircularSpinningLightLogic() = default;
    ~CircularSpinningLightLogic() override;
    CircularSpinningLightLogic(const CircularSpinningLightLogic&) = delete;
    CircularSpinningLightLogic& operator=(const CircularSpinningLightLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Lays the ring out from the start angle, making its lights when `create` is set, and
    // gives every light the ring's settings.
    void PlaceLights(bool create);

    std::vector<Hx::GameObjectHandle> lights;
    std::vector<float> angles;
    float spinSpeed = 0.0f;
    int lightCount = 0;
    float radius = 0.0f;
    Hx::Vec4 color;
    float specularStrength = 0.0f;
    float ambientStrength = 0.0f;
    float attenuationNear = 0.0f;
    float attenuationFar = 0.0f;
    float startAngle = 0.0f;

private:
    bool countReported = false;
};
