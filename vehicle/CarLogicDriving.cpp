/*
 * Turns the player's controls into motion of the car on the ground, in the air and on open wings.
 * ReadInput fills the shared input fields, and the pedal, steering, air control, jump and wing
 * steps then act on the wheel controller, the wing controller or the body's velocity. The flags
 * wings and boosting tie the steps together: they decide who steers in the air, whether heat
 * builds up or drains, and whether the engine boosts. ReadInput has to run before UpdateWings
 * within the same input frame, because the latter vetoes a wing toggle the former has just made.
 */
#include "vehicle/CarLogic.h"

#include "gamecore/CarWarningEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/ILevelCatalogue.h"
#include "gamecore/IPlayerFeedback.h"
#include "gamecore/IPlayerProfile.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"
#include "vehicle/IChaseCamera.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int WingsOpenAchievement = 8;

float ClampTo(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

bool PadConnected()
{
    const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
    return pad && pad->connected;
}

// For the HUD's warning line, also in the developer log.
void ShowWarning(const char* text, float seconds)
{
    Debug::Verbose("[car] warning \"%s\" for %.2f s", text, seconds);
    if (Vo::GameEventDispatcher* events = Vo::GameEventDispatcher::GetInstance())
    {
        // A local event, so it is raised with false: the dispatcher must not delete it, unlike the
        // heap event in ReportDeath.
        Vo::CarWarningEvent warning(text, seconds);
        events->RaiseEvent(&warning, false);
    }
}

} // namespace

void CarLogic::ReadInput()
{
    // Taken once at the top. Pedals, steering, boost, jump and horn are read regardless of it.
    const bool live = !inputLocked && InPlay();
    if (live)
    {
        if (Hx::Input_::GetDigitalTriggered("CarWings") && wingsToggleCooldown <= 0.0f)
        {
            // UpdateWings counts this down, so two toggles are at least 0.3 seconds apart.
            wingsToggleCooldown = 0.3f;
            wings = !wings;
        }
        if (Hx::Input_::GetDigitalTriggered("CarResetSoft"))
        {
            wings = false;
            boosting = false;
            SoftReset();
        }
        // The state and time limits keep a car that has just died or respawned from being wrecked
        // again by the same key.
        if (Hx::Input_::GetDigitalTriggered("CarResetHard") && carState == StateDriving && timeInState > 0.5f)
            HardReset();
    }
    gasInput = Hx::Input_::GetAnalog("CarGas");
    brakeInput = Hx::Input_::GetAnalog("CarBrake");
    turnInput = Hx::Input_::GetAnalog("CarTurn");
    // Tells apart two ways of asking for roll mode. A deflected analog control takes roll and
    // pitch from CarRollX and CarRollY, while a plain button borrows the steering and pitch
    // controls.
    rollStick = std::fabs(Hx::Input_::GetAnalog("CarRollMode")) > 0.01f;
    rollMode = rollStick || Hx::Input_::GetDigital("CarRollMode");
    if (!live)
    {
        rollInput = pitchInput = wingYawInput = 0.0f;
    }
    else if (rollMode && !rollStick)
    {
        rollInput = -Hx::Input_::GetAnalog("CarTurn");
        pitchInput = Hx::Input_::GetAnalog("CarPitch");
        wingYawInput = 0.0f;
    }
    else if (rollMode)
    {
        rollInput = Hx::Input_::GetAnalog("CarRollX");
        pitchInput = -Hx::Input_::GetAnalog("CarRollY");
        wingYawInput = 0.0f;
    }
    else
    {
        // Steering leans the car a little, fading out as the wings open. With turnInput 0.5 and a
        // factor of 0.4 the roll is -0.2 on closed wings and 0 on fully open ones.
        rollInput = -(turnInput * (1.0f - wingsOpenness) * minorRollFactor);
        // The pitch scale runs from minorFlipFactor on closed wings to 1 on open ones. With a
        // factor of 0.4 and the wings half open it is 0.7.
        pitchInput =
            ((1.0f - minorFlipFactor) * wingsOpenness + minorFlipFactor) * Hx::Input_::GetAnalog("CarPitch");
        wingYawInput = turnInput;
        // A keyboard driver leans only with the option or with the wings out.
        if (!PadConnected() && !arrowKeyLeaning && !wings)
            rollInput = pitchInput = 0.0f;
    }
    boostHeld = Hx::Input_::GetDigital("CarBoost");
    // TryJump does not clear this. It holds until the next read, so TryJump should run once per
    // read.
    jumpRequested = Hx::Input_::GetDigitalTriggered("CarJump");
    UpdateHorn();
}

// On a slow car both pedals are live and the first one pressed locks out the other; a
// moving car brakes with the opposite pedal until it has stayed slow for the brake time.
void CarLogic::UpdatePedals(float dt)
{
    Vo::ControllerCar* controller = GetController();
    Vo::BodyRigid* body = GetBody();
    if (!controller || !body)
        return;
    // When both directions are enabled, the reverse block runs second and its values stand, unless
    // gas above 0.2 has just disabled it here.
    if (forwardEnabled)
    {
        controller->throttle = ClampTo(gasInput, -1.0f, 1.0f);
        controller->brake = ClampTo(brakeInput, 0.0f, 1.0f);
        SetBrakeLights(brakeInput);
        if (gasInput > 0.2f)
            reverseEnabled = false;
    }
    if (reverseEnabled)
    {
        controller->throttle = ClampTo(-brakeInput, -1.0f, 1.0f);
        controller->brake = ClampTo(gasInput, 0.0f, 1.0f);
        SetBrakeLights(gasInput);
        if (brakeInput > 0.2f)
            forwardEnabled = false;
    }
    const Hx::Vec3& velocity = body->GetLinearVelocity();
    // Compares squares: 36 is a speed of 6 in any direction, so sideways sliding also counts as
    // moving.
    if (velocity.LengthSq() < 36.0f)
    {
        reverseDelayTimer -= dt;
        if (reverseDelayTimer <= 0.0f)
        {
            reverseDelayTimer = 0.0f;
            // With a brake time of 0.5 and steps of 0.125, the fourth slow step in a row opens
            // both directions. One faster step in between restarts the wait.
            forwardEnabled = true;
            reverseEnabled = true;
        }
        return;
    }
    reverseDelayTimer = brakeTime;
    // Column 1 of the orientation is the car's forward axis. Between -0.1 and 0.1, as in a
    // sideways slide, the enabled direction stays as it was.
    const float forwardSpeed = velocity.Dot(body->GetOrientation().GetColumn(1));
    if (forwardSpeed > 0.1f)
    {
        forwardEnabled = true;
        reverseEnabled = false;
    }
    else if (forwardSpeed < -0.1f)
    {
        forwardEnabled = false;
        reverseEnabled = true;
    }
}

void CarLogic::UpdateSteering(float dt)
{
    Vo::ControllerCar* controller = GetController();
    Vo::BodyRigid* body = GetBody();
    if (!controller || !body)
        return;
    const float forwardSpeed = body->GetLinearVelocity().Dot(body->GetOrientation().GetColumn(1));
    // Fast forward driving narrows the steering. With a factor of 0.05 and a start at 20, a speed
    // of 40 gives a reduction of 1, so full lock becomes 0.5. Reversing is not reduced.
    const float reduction = steerReductionFactor * std::max(0.0f, forwardSpeed - steerReductionStartVelocity);
    const float target = turnInput / (1.0f + std::max(reduction, 0.0f));
    // The wheels turn at 5 units per second, 0.2 seconds from centre to full lock. A gap smaller
    // than one step is closed exactly, which avoids swinging around the target.
    const float step = 5.0f * dt;
    const float gap = target - controller->steering;
    if (std::fabs(gap) > step)
        controller->steering = ClampTo(controller->steering + (gap > 0.0f ? step : -step), -1.0f, 1.0f);
    else
        controller->steering = ClampTo(target, -1.0f, 1.0f);
}

void CarLogic::ApplyAirControl(float dt)
{
    if (wings)
    {
        if (Vo::ControllerWings* wingsController = GetWings())
        {
            wingsController->rollInput = rollInput;
            // Squares the stick but keeps its sign: -0.6 becomes 0.6 * -0.6 * 0.5 = -0.18 when the
            // axis is not inverted.
            wingsController->pitchInput = std::fabs(pitchInput) * FlightPitch() * 0.5f;
            wingsController->yawInput = wingYawInput;
        }
        return;
    }
    // Inputs within 0.05 of centre do nothing. Squaring gives finer control near the centre but
    // loses the sign, so the branch picks the direction.
    if (rollInput < -0.05f)
        RollLeft(rollInput * rollInput * dt);
    else if (rollInput > 0.05f)
        RollRight(rollInput * rollInput * dt);
    if (pitchInput > 0.05f)
        PitchUp(pitchInput * pitchInput * dt);
    else if (pitchInput < -0.05f)
        PitchDown(pitchInput * pitchInput * dt);
}

float CarLogic::FlightPitch() const
{
    const Vo::IPlayerProfile* player = Vo::IPlayerProfile::GetInstance();
    // Inversion applies to gliding, not to flips on closed wings. Without a profile the stick is
    // used as it is.
    return wings && player && player->GetInvertFlightY() ? -pitchInput : pitchInput;
}

// Each turn also pushes the car toward its floor.
void CarLogic::AirImpulse(const Hx::Vec3& linear, const Hx::Vec3& angular)
{
    Vo::BodyRigid* body = GetBody();
    if (!body)
        return;
    body->SetVelocity(body->GetLinearVelocity() + linear);
    body->SetAngularVelocity(body->GetAngularVelocity() + angular);
}

// x is the squared input times the time step and must not be negative, or both the turn and the
// push would reverse. With input 0.5 and a step of 0.02, x is 0.005: the car gains 0.125 toward
// its floor and 0.126125 of spin about its forward axis.
void CarLogic::RollLeft(float x)
{
    if (const Vo::BodyRigid* body = GetBody())
        AirImpulse(body->GetOrientation().GetColumn(2) * (-25.0f * x),
                   body->GetOrientation().GetColumn(1) * (-25.225f * x));
}

void CarLogic::RollRight(float x)
{
    if (const Vo::BodyRigid* body = GetBody())
        AirImpulse(body->GetOrientation().GetColumn(2) * (-25.0f * x),
                   body->GetOrientation().GetColumn(1) * (25.225f * x));
}

// Turns about the car's right axis, with twice the floor push of a roll for the same x.
void CarLogic::PitchUp(float x)
{
    if (const Vo::BodyRigid* body = GetBody())
        AirImpulse(body->GetOrientation().GetColumn(2) * (-50.0f * x),
                   body->GetOrientation().GetColumn(0) * (13.475f * x));
}

void CarLogic::PitchDown(float x)
{
    if (const Vo::BodyRigid* body = GetBody())
        AirImpulse(body->GetOrientation().GetColumn(2) * (-50.0f * x),
                   body->GetOrientation().GetColumn(0) * (-13.475f * x));
}

// Builds the boost up over half a second and lets it fade as fast. Open wings boost without the
// button.
void CarLogic::UpdateBoost(float dt)
{
    Vo::BodyRigid* body = GetBody();
    if (wings || boostHeld)
    {
        boosting = true;
        boostLevel = std::min(1.0f, boostLevel + 2.0f * dt);
        // The push waits for the ramp: starting from zero, the car feels nothing for the first 0.4
        // seconds, though heat already rises.
        if (boostLevel > 0.8f && body)
            body->GetLinearVelocity() +=
                body->GetOrientation().GetColumn(1) * (boostForce * boostLevel * dt * body->GetInverseMass());
        heat += HeatRateForStep(dt);
        // Overrides the pedal for UpdatePedals, and lasts until ReadInput writes the field again.
        if (wingsOpenness < 0.5f)
            gasInput = 1.0f;
    }
    else
    {
        boosting = false;
        boostLevel = std::max(0.0f, boostLevel - 2.0f * dt);
    }
    BoostFeedback();
    UpdateBoosterVisuals();
}

bool CarLogic::TryJump()
{
    if (!jumpRequested)
        return false;
    // A wheelie on two wheels or fewer still jumps off the ground.
    const Vo::TrickSystem2* tricks = GetTricks();
    // With fewer than two wheels down, a jump needs a surface ahead and is handed to WallJump.
    if (WheelsTouching() < 2 && !(tricks && tricks->IsWheelieActive()))
        return WallJump();
    Vo::BodyRigid* body = GetBody();
    if (!body)
        return false;
    // Spawned before the velocity changes, because SpawnShockwave uses the current velocity to
    // place it.
    SpawnShockwave(nullptr);
    // Pushes along the car's own roof axis, so a tilted car jumps at a tilt.
    body->GetLinearVelocity() += body->GetOrientation().GetColumn(2) * (jumpImpulse * body->GetInverseMass());
    JumpFeedback();
    Debug::Verbose("[car] jump");
    return true;
}

// Off a surface just ahead: the car is pushed back from it.
bool CarLogic::WallJump()
{
    Vo::BodyRigid* body = GetBody();
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (!body || !physics)
        return false;
    const Hx::Mtx33& orientation = body->GetOrientation();
    Vo::RayCastHit hit;
    // The ray reaches 2.1 units ahead of the body's position. Without a hit the request does
    // nothing and reports false.
    if (!physics->RayCastNoDynamic(body->GetPosition(), orientation.GetColumn(1) * 2.1f, nullptr, hit))
        return false;
    // Right, roof and backward form a right-handed frame whose third axis points away from the
    // surface, so the shockwave faces the car.
    const Hx::Mtx33 facing(orientation.GetColumn(0), orientation.GetColumn(2),
                           orientation.GetColumn(1) * -1.0f);
    SpawnShockwave(&facing);
    body->GetLinearVelocity() -= orientation.GetColumn(1) * (jumpImpulse * body->GetInverseMass());
    JumpFeedback();
    Debug::Verbose("[car] wall jump");
    return true;
}

// Places the effect where the car will be in 0.2 seconds, 6 units ahead at a speed of 30. A null
// orientation leaves the blueprint's own.
void CarLogic::SpawnShockwave(const Hx::Mtx33* orientation)
{
    const Vo::BodyRigid* body = GetBody();
    if (!G::Factory || !owner || !body || jumpShockwaveObjectName.empty())
        return;
    Hx::GameObject* shockwave = G::Factory->CreateObject(jumpShockwaveObjectName.c_str());
    if (!shockwave)
        return;
    shockwave->GetTransform().SetPos(owner->GetTransform().GetPos() + body->GetLinearVelocity() * 0.2f);
    if (orientation)
        shockwave->GetTransform().SetOrient(*orientation);
    shockwave->Initialize(0);
}

void CarLogic::UpdateWings(float dt)
{
    wingsToggleCooldown -= dt;
    const int touching = WheelsTouching();
    // ReadInput has already flipped wings on this same press, so a true value here means the
    // player has just asked to open them. Each refusal sets it back before anything opens.
    if (wings && Hx::Input_::GetDigitalTriggered("CarWings"))
    {
        const Vo::ILevelCatalogue* levels = Vo::ILevelCatalogue::GetInstance();
        if (levels && !levels->AreWingsEnabled())
        {
            ShowWarning("Wings Disabled", 0.7f);
            PlaySoundOn(CarSoundRole::WingsDenied, nullptr);
            wings = false;
        }
        else if (touching >= 3)
        {
            ShowWarning("In Air Only", 0.7f);
            wings = false;
        }
        else if (heat > 0.9f * heatMax)
        {
            // The hotter the car, the longer the message: with heatMax 10 and heat 9.8 it shows
            // for 0.8 * 0.5 + 0.3 = 0.7 seconds.
            ShowWarning("Too Hot", (heat - 0.9f * heatMax) * 0.5f + 0.3f);
            wings = false;
        }
    }
    // Opening is refused above 90 percent heat, but wings already open hold until 98, which shuts
    // them just short of the overheating limit.
    if ((!infiniteHeat && heat > 0.98f * heatMax) || touching >= 3)
        wings = false;
    airTime = touching == 0 ? airTime + dt : 0.0f;

    Vo::BodyRigid* body = GetBody();
    if (!wings)
        wingsOpenness = std::max(0.0f, wingsOpenness - 3.0f * dt);
    else
    {
        wingsOpenness = std::min(1.0f, wingsOpenness + 3.0f * dt);
        // wingsWereOpen still holds the previous step's value, so the target is taken once, on
        // opening. Without a camera it is the car's own orientation.
        if (!wingsWereOpen && body)
        {
            // The glide levels the car with the view: right, forward and roof from the camera.
            wingsTarget = body->GetQuaternion();
            const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
            if (const Hx::GameObject* camera = graphics ? graphics->GetCameraObject().get() : nullptr)
            {
                const Hx::Mtx33 view = const_cast<Hx::GameObject*>(camera)->GetTransform().GetWorldOrient();
                // The view direction is the camera's negated third axis, which becomes the car's
                // forward, and the camera's up becomes its roof.
                const Hx::Mtx33 target(view.GetColumn(0), view.GetColumn(2) * -1.0f, view.GetColumn(1));
                wingsTarget = Hx::Quat::FromMtx33(target);
                wingsTarget.NormalizeThis();
            }
        }
    }
    if (wings != wingsWereOpen)
    {
        Debug::Verbose("[car] wings %s", wings ? "open" : "closed");
        AnimateWings(wings);
        if (wings)
            if (Vo::IPlayerFeedback* tracking = Vo::IPlayerFeedback::GetInstance())
                tracking->AwardAchievement(WingsOpenAchievement);
    }
    // Must come after the comparison above, or a change would never be noticed.
    wingsWereOpen = wings;
    WingsFeedback();
    if (body && wings && wingsOpenness > 0.0f && wingsOpenness < 1.0f)
    {
        // Levelling and the damping of spin last while the wings are still unfolding. Once they
        // are fully open the player's turns are left alone.
        body->SetOrientation(Hx::Quat::Nlerp(wingsTarget, body->GetQuaternion(), 0.2f * wingsOpenness));
        body->SetAngularVelocity(body->GetAngularVelocity() * (0.9f * (1.0f - dt)));
    }
    if (Vo::ControllerWings* wingsController = GetWings())
        wingsController->deployment = wingsOpenness;
    if (!body)
        return;
    // Each step moves a fifth of the way: from 10 toward a speed of 20 it gives 12.
    smoothedSpeed = 0.8f * smoothedSpeed + 0.2f * body->GetLinearVelocity().Length();
    // Points the whole speed along the nose without changing its size, so the car flies where it
    // aims.
    if (wingsOpenness > 0.9f)
        body->SetVelocity(body->GetOrientation().GetColumn(1) * body->GetLinearVelocity().Length());
    UpdateWingTrails();
}

// A car riding a wall or ceiling is pulled toward it, the harder the further it is from
// upright: on its wheels, and in the air while the surface is still within reach below its
// floor.
void CarLogic::ApplyStickyWheels(float dt)
{
    Vo::BodyRigid* body = GetBody();
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (!body || !physics || !owner)
        return;
    const Hx::Vec3 roof = body->GetOrientation().GetColumn(2);
    Vo::RayCastHit hit;
    // Touching wheels skip the ray. In the air, a miss within stickyWheelDistance below the floor
    // ends the pull.
    if (WheelsTouching() == 0 &&
        !physics->RayCastNoDynamic(owner->GetTransform().GetPos(), roof * -stickyWheelDistance, nullptr, hit))
        return;
    // Needs more than 10 along the car's forward axis, in either direction, so a slow car drops
    // off the wall.
    if ((std::fabs(body->GetLinearVelocity().Dot(body->GetOrientation().GetColumn(1))) - 10.0f) * 0.025f <=
        0.0f)
        return;
    // The factor is 0 for an upright car, -1 on a vertical wall and -2 upside down.
    body->GetLinearVelocity() +=
        roof * ((roof.z - 1.0f) * physics->GetGravity() * dt * body->GetInverseMass());
}

void CarLogic::UpdateSmoothedVelocity()
{
    if (const Vo::BodyRigid* body = GetBody())
    {
        // The weights apply per call, not per second, so the lag depends on how often this runs. A
        // steady 20 from rest gives 1, then 1.95.
        smoothedLinearVelocity = smoothedLinearVelocity * 0.95f + body->GetLinearVelocity() * 0.05f;
        smoothedAngularVelocity = smoothedAngularVelocity * 0.95f + body->GetAngularVelocity() * 0.05f;
    }
}

void CarLogic::UpdateHeat(float dt)
{
    if (!wings && !boosting)
        heat -= 2.0f * dt;
    if (heat <= 0.0f)
        heat = 0.0f;
    if (heat > heatMax)
    {
        // Capped first, so with infinite heat the value rests at the limit. Otherwise Overheat
        // explodes the car, and Explode sets heat back to 0.
        heat = heatMax;
        if (!infiniteHeat)
            Overheat();
    }
    // Near the limit the camera trembles while the car boosts or glides.
    Vo::IChaseCamera* chase = ChaseCamera();
    const float rate = boostForce * (1.0f / 30.0f) * heatMultiplier;
    if (!chase || rate <= 0.0f || heatMax <= 0.0f || !(wings || Hx::Input_::GetDigital("CarBoost")))
        return;
    // The share of the heat limit where trembling starts. With a rate of 1.2 it is 0.75, so at 90
    // percent heat c is 0.6 and the shake 0.0036. A share of 1 or more leaves no range to tremble
    // in and would break the division below.
    const float d = 0.9f / rate;
    if (d >= 1.0f)
        return;
    const float c = std::max(0.0f, heat / heatMax - d) / (1.0f - d);
    chase->AddShake(c * c * 0.01f);
}
