#include "gameplay/cameras/ChaseCameraLogic.h"

#include "audio/GhostEngine_.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cmath>

namespace
{

const Hx::Vec3 CoolColor(0.3f, 0.4f, 1.0f);

Hx::GameObject* FindCar()
{
    return G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
}

} // namespace

void ChaseCameraLogic::UpdateSpeedBlur(float dt)
{
    Hx::GameObject* car = FindCar();
    auto* body = car ? static_cast<Vo::BodyRigid*>(car->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    if (!body)
        return;
    const float speedSq = body->GetLinearVelocity().LengthSq();
    float target = 1.0f;
    if (speedSq <= blurSpeedLow)
        target = 0.0f;
    else if (speedSq < blurSpeedHigh)
        target = (speedSq - blurSpeedLow) / (blurSpeedHigh - blurSpeedLow);
    // A fade time of 0 jumps at once; the clamp keeps dt / 0 from leaving 0..1.
    const float rate = Clamp(dt / (target > blurAmount ? blurFadeInTime : blurFadeOutTime), 0.0f, 1.0f);
    blurAmount = (1.0f - rate) * blurAmount + rate * target;
    if (Camera* camera = GetCamera())
        camera->fieldOfView = slowCameraFov + (fastCameraFov - slowCameraFov) * blurAmount;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
    {
        static const Snd::ParameterId speedBlur = Snd::HashName("speed_blur");
        sound->SetGlobalRTPCValue(speedBlur, blurAmount);
    }
}

void ChaseCameraLogic::UpdateRadialColor()
{
    Hx::GameObject* car = FindCar();
    if (!car)
        return;
    Hx::Vec3 base = CoolColor;
    if (Hx::GameObject* arvics = G::Factory->GetGameObject("arvics"))
    {
        if (auto* mesh = static_cast<RenderMesh*>(arvics->GetComponent(Hx::CID_RenderMesh)))
        {
            const Hx::Vec4 color = RenderMesh::UnpackColor(mesh->color1);
            base = Hx::Vec3(color.x, color.y, color.z);
        }
        base = base * 0.65f;
    }
    const float coolness = 1.0f;
    const float heatThreshold = 0.75f;
    smoothedCoolness = 0.97f * smoothedCoolness + 0.03f * coolness;
    // Red comes in only once the car is hotter than a boost's worth of heat.
    const float a = heatThreshold < 1.0f
                        ? std::max(0.0f, 1.0f - smoothedCoolness - heatThreshold) / (1.0f - heatThreshold)
                        : 0.0f;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    graphics->radialColor = Hx::Vec4((1.0f - a) * base.x + 0.7f * a, (1.0f - a) * base.y + 0.025f * a,
                                     (1.0f - a) * base.z + 0.01f * a, blurAmount * (1.0f + 2.0f * a));
}

void ChaseCameraLogic::UpdateCarCamSwitch(float dt)
{
    Hx::GameObject* car = FindCar();
    if (!car)
        return;
    // Normal, long leash, bumper, normal again.
    if (Hx::Input_::GetDigitalTriggered("SwitchCarCam"))
    {
        if (bumperCam)
            bumperCam = longLeashCam = false;
        else if (longLeashCam)
        {
            bumperCam = true;
            longLeashCam = false;
        }
        else
            longLeashCam = true;
    }
    const float step = camSwitchBlendSpeed * dt;
    longLeashBlend = Clamp(longLeashBlend + (longLeashCam ? step : -step), 0.0f, 1.0f);
    bumperBlend = Clamp(bumperBlend + (bumperCam ? step : -step), 0.0f, 1.0f);
    if (!bumperCam && bumperBlend == 0.0f)
        return;

    Hx::Transform& carTransform = car->GetTransform();
    const Hx::Mtx33 carAxes = carTransform.GetWorldOrient();
    const Hx::Vec3 bumper = carTransform.GetPos() + carAxes * (bumperCamOffset * carTransform.GetScale());
    // Looking along the car's forward axis with its roof as up.
    const Hx::Mtx33 bumperAxes(carAxes.GetColumn(0), carAxes.GetColumn(2), -carAxes.GetColumn(1));

    Hx::Transform& transform = CameraTransform();
    transform.SetPos(transform.GetLocalPos() * (1.0f - bumperBlend) + bumper * bumperBlend);
    const Hx::Quat current = Hx::Quat::FromMtx33(transform.GetOrient());
    const Hx::Quat goal = Hx::Quat::FromMtx33(bumperAxes);
    const float currentWeight = Hx::Quat::Dot(current, goal) < 0.0f ? bumperBlend - 1.0f : 1.0f - bumperBlend;
    transform.RotateToOrient(
        Hx::Quat::ToMtx33(Hx::Quat::Scale(current, currentWeight) + Hx::Quat::Scale(goal, bumperBlend)));
}

bool ChaseCameraLogic::AdvanceShake(ShakeChannel& channel, float frequency, float damping, float dt)
{
    channel.amplitude -= damping * channel.amplitude * dt;
    if (channel.amplitude > 0.0001f)
    {
        channel.phase += frequency * dt;
        return true;
    }
    channel = ShakeChannel();
    return false;
}

void ChaseCameraLogic::UpdateShake(float dt)
{
    // The chase rebuilds the orientation every frame, so the swing is applied whole.
    Hx::Transform& transform = CameraTransform();
    if (AdvanceShake(shakeX, shakeFrequencyX, shakeDampingX, dt))
        transform.RotateLocalXRad(std::sin(shakeX.phase) * shakeX.amplitude);
    if (AdvanceShake(shakeY, shakeFrequencyY, shakeDampingY, dt))
        transform.RotateLocalYRad(std::sin(shakeY.phase) * shakeY.amplitude);
}

void ChaseCameraLogic::UpdateShakeIncremental(float dt)
{
    // The framing modes keep the orientation from frame to frame: only the swing's change
    // over this frame is applied.
    Hx::Transform& transform = CameraTransform();
    if (AdvanceShake(shakeX, shakeFrequencyX, shakeDampingX, dt))
        transform.RotateLocalXRad(std::cos(shakeX.phase) * shakeFrequencyX * shakeX.amplitude * dt);
    if (AdvanceShake(shakeY, shakeFrequencyY, shakeDampingY, dt))
        transform.RotateLocalYRad(std::cos(shakeY.phase) * shakeFrequencyY * shakeY.amplitude * dt);
}
