#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// A gun that lobs one projectile ("Mortar Name") along its own Z axis when the car comes within
// the trigger distance, and arms again once the car is beyond the reset distance. Its glow
// rises while it is armed and the car is near, and dies away while it is not armed.
class MortarGunLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_MortarGunLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The projectile at the gun, a fifth of its scale, thrown along its Z axis and spun about
    // its X axis.
    void Fire();

    std::string mortarName;
    float triggerDistance = 0.0f;
    float resetDistance = 0.0f;
    float power = 0.0f;
    float spin = 0.0f;
    float maxAlpha = 0.0f;
    bool armed = true;
    // 0 to 1.
    float glow = 0.0f;

private:
    void ShowGlow(float alpha);
    bool mortarReported = false;
};
