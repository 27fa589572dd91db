/*
 * Runs the car's frame and its state machine: driving, freeing itself when stuck, wreck, respawn
 * and hiding. VUpdate first lets the current state set the drive inputs, then runs the jump,
 * wings, boost, sound and steering steps that follow from them. The states share stuckTimer, which
 * counts up while the car is still but serves as a countdown in the roll states, so whoever
 * changes state also sets the timer. A wreck leads through a prepared state to the respawn, or to
 * hiding when no respawn is allowed.
 */
#include "vehicle/CarLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderAbstract.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/IChaseCamera.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <cmath>

namespace
{

// Sent once when a wrecked car may not come back (a one-life level).
constexpr int NoRespawnMessageId = 35;

} // namespace

// Runs after the physics passes of the frame, so the controller inputs set here act in the
// next frame's passes.
void CarLogic::VUpdate(float dt)
{
    // A zero step means no time has passed, so no state, timer or input may advance.
    if (dt == 0.0f)
        return;
    timeInState += dt;
    StateStep(dt);
    ApplyAirControl(dt);
    UpdateJets();
    UpdateHeatAlarm();
    // Read after StateStep, so a car wrecked or hidden in this very frame already skips the fall
    // test.
    if (carState != StateWrecked && carState != StateHidden)
        FallTest();
    UpdateHeat(dt);
    UpdatePulseLines(dt);
    // A successful jump closes the wings and clears their cooldown, and UpdateWings is skipped for
    // this frame so that it cannot act on the same input.
    if (TryJump())
    {
        wingsToggleCooldown = 0.0f;
        wings = false;
    }
    else
        UpdateWings(dt);
    UpdateBoost(dt);
    HandleCollisions();
    UpdateEngineSound(dt);
    UpdateTireSqueal();
    UpdateRumble(dt);
    ApplyStickyWheels(dt);
    UpdateSteering(dt);
    UpdatePedals(dt);
    UpdateSmoothedVelocity();
    if (const Vo::BodyRigid* body = GetBody())
        UpdateTrackHints(body->GetPosition(), body->GetLinearVelocity(), body->GetOrientation().GetColumn(1));
    UpdateTireTrails(dt);
    UpdateGroundMarker();
    // Stored last, so the steps of the next frame can still see this frame's velocities as the
    // previous ones.
    if (const Vo::BodyRigid* body = GetBody())
    {
        previousLinearVelocity = body->GetLinearVelocity();
        previousAngularVelocity = body->GetAngularVelocity();
    }
}

// Restarts timeInState even when the state stays the same. It leaves stuckTimer alone, so callers
// set that themselves.
void CarLogic::SetState(CarState next)
{
    if (next != carState)
        Debug::Verbose("car state %d -> %d", static_cast<int>(carState), static_cast<int>(next));
    carState = next;
    timeInState = 0.0f;
}

void CarLogic::StateStep(float dt)
{
    switch (carState)
    {
    case StateNotStarted:
    case StateRespawnPrepared:
    case StateHidden:
        ClearDriveInputs();
        // The prepared state lasts one update: the respawn itself runs in the next one, after the
        // camera has been told to get ready. The state is assigned directly, so timeInState keeps
        // running.
        if (carState == StateRespawnPrepared)
        {
            carState = StateRespawn;
            Debug::Verbose("car state 8 -> 9");
        }
        break;
    case StateDriving:
        ReadInput();
        // A hard reset in the input has wrecked the car: no stuck test on the wreck.
        if (carState == StateDriving)
        {
            StuckTest(dt);
            StillWithGasTest(dt);
        }
        break;
    case StateRollLeft:
        RollState(dt, -1.0f);
        break;
    case StateRollRight:
        RollState(dt, 1.0f);
        break;
    case StateRollLeftThenHop:
        RollThenHopState(dt, -1.0f, StateRollLeft);
        break;
    case StateRollRightThenHop:
        RollThenHopState(dt, 1.0f, StateRollRight);
        break;
    case StateRockingFree:
        RockingFreeState(dt);
        break;
    case StateWrecked:
        WreckedState();
        break;
    case StateRespawn:
        ClearDriveInputs();
        ResetAtCheckpoint();
        PlaySound(CarSoundRole::Respawn);
        SetState(StateDriving);
        // A negative start delays the stuck test: from -5 a car that stays still needs 6.5 s to
        // pass the 1.5 s limit. Any real movement sets the timer back to zero and ends that delay.
        stuckTimer = -5.0f;
        break;
    case StateRunOver:
        RunOverState(dt);
        break;
    }
}

// Decides from the car's pose how to free it once it has been still for more than 1.5 s. On three
// or more wheels it closes the wings or, after 30 s, rocks; on its side or roof it starts a roll.
// Other poses change nothing, and the timer keeps counting.
void CarLogic::StuckTest(float dt)
{
    if (rollMode)
        stuckTimer = 0.0f;
    // The limits are squared: a speed of 10 or a spin of about 1.73 counts as moving.
    if (smoothedLinearVelocity.LengthSq() >= 100.0f || smoothedAngularVelocity.LengthSq() >= 3.0f)
    {
        stuckTimer = 0.0f;
        return;
    }
    stuckTimer += dt;
    // Opening or closing the wings is the driver's own attempt to get free, so the wait starts
    // again.
    if (Hx::Input_::GetDigitalTriggered("CarWings"))
        stuckTimer = 0.0f;
    if (stuckTimer <= 1.5f)
        return;
    if (Vo::TrickSystem2* tricks = GetTricks())
        tricks->ResetTricks();
    const int touching = WheelsTouching();
    if (touching >= 3)
    {
        if (wings && touching >= 1)
        {
            wings = false;
            stuckTimer = 0.0f;
        }
        else if (stuckTimer > 30.0f)
        {
            SetState(StateRockingFree);
            stuckTimer = 0.0f;
        }
        return;
    }
    const Vo::BodyRigid* body = GetBody();
    if (!body || !owner)
        return;
    const Hx::Mtx33& orientation = body->GetOrientation();
    const Hx::Vec3 right = orientation.GetColumn(0);
    const Hx::Vec3 roof = orientation.GetColumn(2);
    const Hx::Vec3 position = owner->GetTransform().GetPos();
    // The car's right axis points up or down by more than about 44 degrees. A negative z means the
    // right side is the lower one, which calls for a roll to the left.
    if (right.z < -0.7f || right.z > 0.7f)
    {
        // On its side: ground close below the floor means a hop is needed to roll over.
        const bool ground = RayFraction(position, roof * -1.75f, true, -1.0f) >= 0.0f;
        wings = false;
        // From here the timer is a countdown: the roll states subtract from it and act until it
        // drops below zero. It is set before SetState, which does not touch it.
        stuckTimer = 0.35f;
        if (right.z < -0.7f)
            SetState(ground ? StateRollLeftThenHop : StateRollLeft);
        else
            SetState(ground ? StateRollRightThenHop : StateRollRight);
    }
    else if (roof.z < -0.2f)
    {
        // Upside down: roll toward the side with more room.
        const float t1 = RayFraction(position, right * -2.1f, true, 1.1f);
        const float t2 = RayFraction(position, right * 2.1f, true, 1.1f);
        const float t3 = RayFraction(position - right * 2.3f, roof * 1.5f, true, 1.1f);
        const float t4 = RayFraction(position + right * 2.3f, roof * 1.5f, true, 1.1f);
        wings = false;
        stuckTimer = 0.5f;
        SetState(t4 - t2 > t3 - t1 ? StateRollRight : StateRollLeft);
    }
}

void CarLogic::StillWithGasTest(float dt)
{
    if (gasInput <= 0.0f || smoothedLinearVelocity.LengthSq() >= 1.0f)
    {
        stillWithGasTime = 0.0f;
        return;
    }
    // Comparing before and after the addition logs the message once, on the frame that crosses 2
    // s, and not again until the car moves or the gas is released.
    const bool before = stillWithGasTime < 2.0f;
    stillWithGasTime += dt;
    if (before && stillWithGasTime >= 2.0f)
        Debug::Verbose("[car] still for 2 s with the gas held");
}

// Holds a full roll input until the countdown ends. The driver's input is read first, so a roll of
// his own ends the automatic one.
void CarLogic::RollState(float dt, float rollDirection)
{
    ReadInput();
    stuckTimer -= dt;
    // rollMode must be tested before it is set here, and after ReadInput, so that the test sees
    // the driver's choice and not last frame's automatic roll.
    if (stuckTimer >= 0.0f && !rollMode)
    {
        rollMode = true;
        rollInput = rollDirection;
        return;
    }
    SetState(StateDriving);
    stuckTimer = -5.0f;
}

// Rolls in one direction for the countdown, then asks for a jump and hands over to a plain roll
// the same way, which finishes the turn in the air. A roll by the driver returns to driving at
// once.
void CarLogic::RollThenHopState(float dt, float rollDirection, CarState next)
{
    ReadInput();
    stuckTimer -= dt;
    if (rollMode)
    {
        SetState(StateDriving);
        stuckTimer = -5.0f;
    }
    else if (stuckTimer >= 0.0f)
    {
        rollMode = true;
        rollInput = rollDirection;
    }
    else
    {
        // The plain roll gets 0.55 s. The jump request is set within StateStep, ahead of TryJump
        // in the same update.
        SetState(next);
        stuckTimer = 0.55f;
        jumpRequested = true;
    }
}

void CarLogic::RockingFreeState(float dt)
{
    ReadInput();
    stuckTimer += dt;
    // Ends after 5 s or as soon as the driver steers, rolls, accelerates or brakes.
    if (stuckTimer > 5.0f || rollMode || gasInput > 0.1f || brakeInput > 0.1f || std::fabs(turnInput) > 0.1f)
    {
        SetState(StateDriving);
        stuckTimer = -2.0f;
        return;
    }
    // Roll and pitch follow a sine and a cosine a quarter turn apart, so the push circles around
    // the car. At 15 radians per second one round takes about 0.42 s, some twelve rounds in the 5
    // s.
    const float a = 15.0f * stuckTimer;
    rollMode = true;
    rollInput = turnInput = 0.7f * std::sin(a);
    pitchInput = 0.7f * std::cos(a);
}

void CarLogic::WreckedState()
{
    ClearDriveInputs();
    // With a respawn allowed, the wreck stays for 2 s unless the driver presses the hard reset.
    // Otherwise the message goes out after 0.5 s, and only once, because the change to StateHidden
    // leaves this branch.
    if (respawnAllowed)
    {
        if (timeInState > 2.0f || Hx::Input_::GetDigitalTriggered("CarResetHard"))
        {
            PrepareRespawnCamera();
            SetState(StateRespawnPrepared);
            stuckTimer = -5.0f;
        }
    }
    else if (timeInState > 0.5f)
    {
        Hx::IMessage noRespawn(NoRespawnMessageId);
        Hx::Message_System::GetInstance()->Send(&noRespawn);
        SetState(StateHidden);
        stuckTimer = -5.0f;
    }
}

void CarLogic::RunOverState(float dt)
{
    ClearDriveInputs();
    const Vo::ControllerCar* controller = GetController();
    // Landing on all four wheels moves timeInState forward to 29 s but never back, so a later time
    // is kept.
    if (controller && controller->GetWheelCount() >= 4 && controller->wheelsOnGround >= 4)
    {
        stuckTimer = 0.0f;
        if (timeInState < 29.0f)
            timeInState = 29.0f;
    }
    // Here stuckTimer measures how long the car has been at rest, with the same limits as
    // StuckTest.
    if (smoothedLinearVelocity.LengthSq() >= 100.0f || smoothedAngularVelocity.LengthSq() >= 3.0f)
        stuckTimer = 0.0f;
    else
        stuckTimer += dt;
}

// Returns the hit's t along delta, or the caller's miss value when nothing is hit or there is no
// physics. The caller picks a miss that suits its test: -1 makes any result of zero or more a hit.
float CarLogic::RayFraction(const Hx::Vec3& origin, const Hx::Vec3& delta, bool ignoreSelf, float miss) const
{
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    const Vo::ControllerCar* controller = GetController();
    Vo::RayCastHit hit;
    if (!physics || !physics->RayCastNoDynamic(
                        origin, delta, ignoreSelf && controller ? controller->GetCollider() : nullptr, hit))
        return miss;
    return hit.t;
}

void CarLogic::ClearDriveInputs()
{
    rollMode = false;
    rollStick = false;
    gasInput = brakeInput = rollInput = turnInput = pitchInput = wingYawInput = 0.0f;
    boostHeld = false;
    jumpRequested = false;
}

// Stops the car, lifts it by one unit and sets it upright, keeping only its heading. Without a
// body, just the wings are closed.
void CarLogic::SoftReset()
{
    wingsOpenness = 0.0f;
    wings = false;
    Vo::BodyRigid* body = GetBody();
    if (!body)
        return;
    body->SetVelocity(Hx::Vec3());
    body->SetAngularVelocity(Hx::Vec3());
    body->SetPosition(body->GetPosition() + Hx::Vec3(0.0f, 0.0f, 1.0f));
    const Hx::Vec3 forward = body->GetOrientation().GetColumn(1);
    Hx::Quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    // A nose pointing straight up or down has no heading to normalize, so the default orientation
    // is used instead.
    if (forward.x * forward.x + forward.y * forward.y > 0.00001f)
    {
        const Hx::Vec3 up(0.0f, 0.0f, 1.0f);
        const Hx::Vec3 heading = Hx::Vec3(forward.x, forward.y, 0.0f).Normalize();
        // Forward cross up gives the right side: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). The columns
        // are then right, forward and up, the order in which the rest of the code reads them.
        const Hx::Vec3 right = heading.Cross(up).Normalize();
        upright = Hx::Quat::FromMtx33(Hx::Mtx33(right, heading, up));
        upright.NormalizeThis();
    }
    body->SetOrientation(upright);
    body->SaveState();
    Debug::Verbose("[car] soft reset");
}

// Unlocks the input, announces the reset and wakes the car's parts. The object's transform is then
// set from the body, so both agree on the position before the next frame.
void CarLogic::ResetAtCheckpoint()
{
    inputLocked = false;
    Vo::PlayerResetAtCheckpointMessage message;
    Hx::Message_System::GetInstance()->Send(&message);
    SleepCar(false);
    if (const Vo::BodyRigid* body = GetBody(); body && owner)
        owner->GetTransform().SetPos(body->GetPosition());
}

void CarLogic::PrepareRespawnCamera()
{
    SetMusicStates("driving");
    if (Vo::IChaseCamera* chase = ChaseCamera())
    {
        chase->SetMode(Vo::IChaseCamera::ModeRespawnCapture);
        chase->ClearFramingTargets();
    }
}

void CarLogic::HideCar()
{
    // A wreck is left to WreckedState, which hides or respawns the car itself.
    if (carState == StateWrecked)
        return;
    PlaceAtRespawnPoint();
    SleepCar(true);
    if (owner)
    {
        // The car is lowered only after it has been put to sleep, so the simulation does not react
        // to its place 15 units below the respawn point.
        Hx::Transform& transform = owner->GetTransform();
        transform.SetPos(transform.GetLocalPos() - Hx::Vec3(0.0f, 0.0f, 15.0f));
    }
    SetState(StateHidden);
}

// The collider, body, controller and replay recorder leave the simulation together.
void CarLogic::SleepCar(bool asleep)
{
    if (!owner)
        return;
    Hx::Component* parts[] = {Vo::FindObjectCollider(owner), owner->GetComponent(Vo::BodyRigid::ComponentId),
                              owner->GetComponent(Vo::ControllerCar::ComponentId),
                              owner->GetComponent(Hx::CID_ReplayRecorder)};
    // A car may lack any of these parts, and those are passed over.
    for (Hx::Component* part : parts)
        if (part)
        {
            if (asleep)
                part->Sleep();
            else
                part->Awake();
        }
}
