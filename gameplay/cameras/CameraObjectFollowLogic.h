#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// A plain chase camera for any object that drives like a car: it follows "Target Name" from
// behind and above, lets go into a free view while the target tumbles and swings into a fly
// view while its wings are out, with its distances from the tweak bar. "CamCenter" snaps it
// behind the target. Its tumble, glide and smoothed up are one set for every such camera.
class CameraObjectFollowLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CameraObjectFollowLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SnapBehindTarget();

    // Serialised; only the target name takes part in the camera's motion.
    std::string targetName;
    float minimumRadiusAway = 0.0f;
    float maximumTargetSpeed = 0.0f;
    float speedScalar = 0.0f;
    float normalizedCameraHeight = 0.0f;
    float previousDirectionPercent = 0.0f;
    float previousDirectionComplement = 1.0f;
    float previousSpeedPercent = 0.0f;
    float previousSpeedComplement = 1.0f;

    // Tweak-bar values, set by VInitialize.
    float leashDistance = 8.5f;
    float cameraUp = 1.4f;
    float targetUp = 1.32f;
    float flyDistance = 12.0f;
    float flyCameraSensitivity = 0.12f;
    Hx::Vec3 bumperCamPos = Hx::Vec3(0.0f, 1.0f, 0.0f);

    // Shared by every object-follow camera of the program, never reset.
    static float tumbleAmount;
    static float glideAmount;
    static Hx::Vec3 smoothedUp;

private:
    void Chase(float dt);
};
