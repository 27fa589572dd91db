#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/IChaseCamera.h"

#include <string>
#include <vector>

class Camera;

namespace Hx
{
class GameObject;
class Transform;
} // namespace Hx

namespace Vo
{
class BodyRigid;
class ControllerCar;
class ControllerWings;
} // namespace Vo

// The player's camera in a race. It chases the target car from behind and above, lets go into
// a free "tumble" view while the car flies or spins out of control, swings into a fly view
// while the wings are out, cycles normal, long-leash and bumper views, and frames the wreck
// and the finish. It also owns the screen effects of the player's view: field of view and
// speed blur, the radial colour that reddens as the car overheats, and the cross-fade from
// the frame captured before a respawn.
class ChaseCameraLogic : public Hx::IUpdateComponent, public Vo::IChaseCamera
{
public:
    static constexpr int ComponentId = Hx::CID_ChaseCameraLogic;

    struct FramingTarget
    {
        Hx::GameObjectHandle object;
        float weight = 1.0f;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SetMode(int value) override { mode = value; }
    // Re-centres at once: no tumble, glide or blur, world up, the slow field of view, and the
    // camera snapped behind the target.
    void Reset() override;
    // The race start's hand-over: chasing from now on, re-centred at once and snapped behind
    // the car again at the start of the next frame, once the car stands where the race starts.
    void StartChase();
    void SetBumperCamOffset(const Hx::Vec3& offset) override { bumperCamOffset = offset; }
    void AddFramingTarget(Hx::GameObject* object) override;
    void ClearFramingTargets() override { framingTargets.clear(); }
    void SetFramingPoint(const Hx::Vec3& point) override { framingPoint = point; }
    void AddShake(float amount) override;

    // Serialised.
    std::string targetName;
    float leashDistance = 0.0f;
    float cameraHeight = 0.0f;
    float targetHeight = 0.0f;
    float flyDistance = 0.0f;
    float flyCameraSensitivity = 0.0f;
    // Squared speeds.
    float blurSpeedLow = 0.0f;
    float blurSpeedHigh = 0.0f;
    float blurFadeInTime = 0.0f;
    float blurFadeOutTime = 0.0f;
    float slowCameraFov = 0.0f;
    float fastCameraFov = 0.0f;
    float fadeSpeed = 0.0f;
    float shakeFrequencyX = 0.0f;
    float shakeDampingX = 0.0f;
    float shakeFrequencyY = 0.0f;
    float shakeDampingY = 0.0f;

    // Tuning values shown on the tweak bar; only the long-leash ones move the camera.
    float tumbleLeashDist = 0.0f;
    float tumbleCamSlowFactor = 0.0f;
    float tumbleMinTan = 0.0f;
    float tumbleMaxTan = 0.0f;
    float tumbleDefaultTan = 0.0f;
    float tumbleLocalXRot = 0.0f;
    float forwardBehindDist = 0.0f;
    float forwardAboveDist = 0.0f;
    float forwardLocalXRot = 0.0f;
    float forwardRotPredict = 0.0f;
    float forwardCamSlow = 0.0f;
    float longLeashDistancePlus = 0.0f;
    float longLeashHeightPlus = 0.0f;

    int mode = ModeIdle;
    Hx::Vec3 smoothedUp = Hx::Vec3(0.0f, 0.0f, 1.0f);
    float tumbleAmount = 0.0f;
    float glideAmount = 0.0f;
    // TurnOffBlur clears it every frame on the current camera.
    float blurAmount = 0.0f;
    float fade = 1.0f;
    bool resetPending = false;
    float smoothedCoolness = 0.0f;
    bool bumperCam = false;
    float bumperBlend = 0.0f;
    bool longLeashCam = false;
    float longLeashBlend = 0.0f;
    float camSwitchBlendSpeed = 2.0f;
    // In the car's own axes, scaled by the car's scale.
    Hx::Vec3 bumperCamOffset;
    Hx::Vec3 framingPoint;
    std::vector<FramingTarget> framingTargets;

    struct ShakeChannel
    {
        float amplitude = 0.0f;
        float phase = 0.0f;
    };
    ShakeChannel shakeX;
    ShakeChannel shakeY;

private:
    // What the camera reads of the car it follows.
    struct Chased
    {
        Hx::GameObject* object = nullptr;
        Vo::ControllerCar* controller = nullptr;
        Vo::BodyRigid* body = nullptr;
        Vo::ControllerWings* wings = nullptr;
        float addedLeash = 0.0f;
    };

    // The target by name with its controllers; false when any is missing.
    bool FindTarget(Chased& chased) const;
    Camera* GetCamera() const;
    Hx::Transform& CameraTransform() const;
    float Leash(float addedLeash) const;
    float Height() const;

    void SnapBehindTarget();
    void UpdateChase(float dt);
    void PlaceCamera(const Hx::Vec3& from, const Hx::Vec3& offset);
    // An offset from the car that puts the camera below the ground within reach straight under
    // the tumbling car, raised a tenth of the way (times the tumble amount) toward the camera
    // height over that ground, where the car is still seen from there; else the offset as it is.
    Hx::Vec3 RiseOverGround(const Hx::Vec3& from, const Hx::Vec3& offset, float reach, float height) const;
    void UpdateSpeedBlur(float dt);
    void UpdateRadialColor();
    void UpdateCarCamSwitch(float dt);
    // Damps the channel and advances its phase; false once it has died out.
    static bool AdvanceShake(ShakeChannel& channel, float frequency, float damping, float dt);
    void UpdateShake(float dt);
    void UpdateShakeIncremental(float dt);
    void FrameAllTargets(float dt);
    void FrameFinish(float dt);
    void TurnToFrame(const Hx::Vec3& centre, float radius, float dt);
};
