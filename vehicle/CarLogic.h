#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/CarSoundRole.h"

#include <string>
#include <vector>

namespace Hx
{
class GameObject;
class HexialValue;
} // namespace Hx

namespace Vo
{
class BodyRigid;
class ColliderAbstract;
class ControllerCar;
class ControllerWings;
class IChaseCamera;
class TrickSystem2;
} // namespace Vo

// The player's car: reads the named input actions, drives the car and wings controllers,
// adds boost, jumps and air control to the body, runs the car's state machine (self-righting,
// wreck and respawn) and owns the objects attached to the car, the chase camera first.
// Levels, hazards, cameras and triggers reach the car through the operations and the public
// fields below.
class CarLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarLogic;

    enum CarState : int
    {
        StateNotStarted = 0,
        StateDriving = 1,
        StateRollLeft = 2,
        StateRollRight = 3,
        StateRollLeftThenHop = 4,
        StateRollRightThenHop = 5,
        StateRockingFree = 6,
        StateWrecked = 7,
        StateRespawnPrepared = 8,
        StateRespawn = 9,
        StateRunOver = 10,
        StateHidden = 11,
    };

    // The colour flash of the car's lines; a time above 0 starts one.
    struct PulseRecord
    {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float glow = 0.0f;
        float width = 0.0f;
        float timeLeft = 0.0f;
        bool sounded = false;
    };

    struct JetEntry
    {
        bool isFront = false;
        bool isBack = false;
        bool isRight = false;
        bool isLeft = false;
        std::string objectName;
        Hx::GameObjectHandle jetObject;
        bool jetSounding = false;
    };

    // kind: 0 the boosters parent, 1 the wings parent, 2 the car itself; others make nothing.
    struct ChildEntry
    {
        int parentKind = 0;
        std::string objectName;
        std::vector<std::string> childNames;
    };

    CarLogic() = default;
    ~CarLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The car becomes its wreck and waits, hidden, at the respawn point (state 7).
    void Explode();
    // The wreck, then the death report with cause 4.
    void Overheat();
    // On the ground below the respawn point (or at it when nothing is below), at rest.
    void PlaceAtRespawnPoint();
    // Race start: the intro car drives out of "StartTunnel" while the real car waits above.
    void DriveOutOfStartTunnel();
    // Race finish: the finish car drives into "EndTunnel" (when asked and present); the real
    // car is hidden.
    void DriveIntoEndTunnel(bool useEndTunnel);
    bool IsRunStalled() const;
    void EndRun();
    void StartDriving();
    void Cool(float amount);
    void SetHeat(float value);
    float GetHeat() const { return heat; }
    float GetHeatMax() const { return heatMax; }
    // The heat that one boost step of length dt adds.
    float HeatRateForStep(float dt) const;
    // colour: red, green, blue and the glow in w.
    void StartPulse(const Hx::Vec4& colour, float time);

    // The music's layers that follow the car; every track's event is posted so that whichever
    // track plays follows.
    enum MusicLayer : int
    {
        MusicBoost = 0,
        MusicWings = 1,
        MusicJump = 2,
        MusicAlarm = 3,
    };
    // On the car's own sound object.
    void PlaySound(CarSoundRole role);
    // On another object's sound object; the default object when it is null.
    void PlaySoundOn(CarSoundRole role, const Hx::GameObject* target);
    // A bank event named in the car's data, on the car; an empty name posts nothing.
    void PostNamedEvent(const std::string& name);
    // The layer's event names of every track, in the order they are posted; the jump layer
    // ignores `on`.
    static std::vector<std::string> MusicLayerEvents(MusicLayer layer, bool on);
    void SetMusicLayer(MusicLayer layer, bool on);
    bool IsMusicLayerOn(MusicLayer layer) const { return musicLayerOn[layer]; }
    // Both music state groups to "wrecked", "driving" or "normal" (out of a race).
    static void SetMusicStates(const char* state);

    // The car's own sound feedback.
    // The engine stopped, the car's loops and music layers off and the pad's motors still.
    void StopAllSounds();
    // The last value sent to the engine sound (0.01 to 1); the one-shot radius sound reads it.
    float GetEngineValue() const { return engineValue; }

    // Upright where the car is, keeping its heading; the state stays.
    void SoftReset();
    // The wreck with death cause 1; the car comes back through states 7, 8 and 9.
    void HardReset();
    // Put back at the checkpoint after a wreck: awake, input unlocked, re-arm message sent.
    void ResetAtCheckpoint();
    void PrepareRespawnCamera();
    // Placed at the respawn point, asleep, 15 below it (state 11); not in state 7.
    void HideCar();
    // The freezing states' inputs: no roll mode, pedals, steering, air control or requests.
    void ClearDriveInputs();

    // Changes the state and restarts the time in it; a change is logged under --verbose.
    void SetState(CarState next);
    CarState GetState() const { return carState; }

    const std::vector<JetEntry>& GetJets() const { return jets; }
    const std::vector<ChildEntry>& GetChildren() const { return children; }
    const std::vector<Hx::Vec3>& GetBackLightPositions() const { return backLightPositions; }
    const std::vector<std::string>& GetDeadCarGibNames() const { return deadCarGibNames; }

    Vo::BodyRigid* GetBody() const;
    Vo::ControllerCar* GetController() const;
    Vo::ControllerWings* GetWings() const;
    Vo::TrickSystem2* GetTricks() const;

    // Heat; hazards, coolers, tricks and the HUD read and change them.
    float heatMax = 50.0f;
    bool infiniteHeat = false;
    float heat = 0.0f;
    // The player wants the wings open; boost force was applied in the last boost step.
    bool wings = false;
    bool boosting = false;
    float wingsToggleCooldown = 0.0f;
    CarState carState = StateNotStarted;
    float timeInState = 0.0f;
    // While set, toggles and resets are ignored and the air controls read zero.
    bool inputLocked = true;
    bool raceStarted = false;
    bool respawnAllowed = true;
    Hx::Vec3 respawnPosition;
    Hx::Mtx33 respawnOrientation = Hx::Mtx33::Identity();
    PulseRecord pulse;
    float boostForce = 0.0f;
    float heatMultiplier = 0.0f;
    float addedCameraLeashDistance = 0.0f;
    // The chase camera's object, named after cameraName.
    Hx::GameObjectHandle cameraObject;
    std::string cameraName;
    // The car driving out of or into a tunnel; the level stores the intro camera.
    Hx::GameObjectHandle tunnelCar;
    Hx::GameObjectHandle introCamera;
    // The sparks emitter ("SparkBitch") that the car's scrapes move and fire.
    Hx::GameObjectHandle sparksObject;
    Hx::Vec3 finishVelocity;
    float stuckTimer = 0.0f;
    float stillWithGasTime = 0.0f;
    // What the last wreck left: its explosion, crater, body, gibs and tyres. The next wreck
    // clears them first, so a car wrecked again and again leaves one wreck behind, not a pile.
    std::vector<Hx::GameObjectHandle> wreckObjects;

private:
    // Driving and input.
    void ReadInput();
    void UpdatePedals(float dt);
    void UpdateSteering(float dt);
    void ApplyAirControl(float dt);
    // The pitch the open wings and the jets take: the player may fly with it inverted.
    float FlightPitch() const;
    void RollLeft(float x);
    void RollRight(float x);
    void PitchUp(float x);
    void PitchDown(float x);
    void AirImpulse(const Hx::Vec3& linear, const Hx::Vec3& angular);
    void UpdateBoost(float dt);
    bool TryJump();
    bool WallJump();
    void SpawnShockwave(const Hx::Mtx33* orientation);
    void UpdateWings(float dt);
    void ApplyStickyWheels(float dt);
    void UpdateSmoothedVelocity();
    void UpdateHeat(float dt);
    void FallTest();
    void HandleCollisions();

    // State machine.
    void StateStep(float dt);
    void StuckTest(float dt);
    // Logs once when the car has stood still for 2 s with the gas held: pinned against
    // something, or waiting on the stuck test.
    void StillWithGasTest(float dt);
    void RollState(float dt, float rollDirection);
    void RollThenHopState(float dt, float rollDirection, CarState next);
    void RockingFreeState(float dt);
    void WreckedState();
    void RunOverState(float dt);
    // The hit fraction along the ray, or `miss` when nothing is hit.
    float RayFraction(const Hx::Vec3& origin, const Hx::Vec3& delta, bool ignoreSelf, float miss) const;
    void SleepCar(bool asleep);
    // The "Car Death" event, then the death message, with the cause (1 hard reset, 2 deadly
    // surface, 3 crash, 4 overheat, 5 fall).
    void ReportDeath(int cause);
    // The tunnel car's run toward (rate above 0) or away from the portal.
    static void StartTunnelCar(Hx::GameObject& tunnelObject, const Hx::Vec3& portal, float rate,
                               float progress);
    static Hx::Vec3 TunnelPortal(Hx::GameObject& tunnel, float depth);
    // The chase camera's logic, or null while the camera object or its logic is missing.
    Vo::IChaseCamera* ChaseCamera() const;

    // Attachments and visual feedback: the objects the car dresses itself with, and what it
    // shows through them each frame.
    void CreateAttachments();
    void CreateJetObject(JetEntry& jet, Hx::GameObject* parent);
    void CreateChild(const ChildEntry& child, Hx::GameObject* parent);
    void CreateBackLights();
    void CreateTrackHintTexts();
    // x: the pedal that brakes, 0 to 1.
    void SetBrakeLights(float x);
    void UpdateJets();
    void SetFrontJets(float value);
    void SetBackJets(float value);
    void SetLeftJets(float value);
    void SetRightJets(float value);
    void SetJetsPower(bool JetEntry::*side, float value);
    void JetsOn();
    void JetsOff();
    void UpdateJetSounds();
    // The boosters' animation and flame follow the boosting flag; their glow the boost level.
    void UpdateBoosterVisuals();
    void AnimateWings(bool open);
    void UpdateWingTrails();
    void UpdatePulseLines(float dt);
    void UpdateTireTrails(float dt);
    void UpdateGroundMarker();
    void UpdateTrackHints(const Hx::Vec3& position, const Hx::Vec3& velocity, const Hx::Vec3& forward);
    void ShowPressBack(float screenWidth, float screenHeight);
    Hx::GameObjectHandle wingsParent;
    Hx::GameObjectHandle boostersParent;
    Hx::GameObjectHandle jetsParent;
    Hx::GameObjectHandle boosterObject;
    Hx::GameObjectHandle wrongwayObject;
    Hx::GameObjectHandle pressBackObject;
    Hx::GameObjectHandle groundLaser;
    std::vector<Hx::GameObjectHandle> backLightObjects;
    std::vector<Hx::GameObjectHandle> pulseLineObjects;
    bool jetsActive = false;
    bool jetsIdle = false;

public:
    // The body's velocity, smoothed over the last frames.
    const Hx::Vec3& GetSmoothedVelocity() const { return smoothedLinearVelocity; }
    // Heat, collisions and death.
    // The wreck piece of that blueprint, thrown from where the car is with the car's motion and
    // a random push; null when it cannot be made.
    Hx::GameObject* SpawnWreckPiece(const std::string& blueprint);
    // How far the wheels ride off the surface of a deadly cylinder (its X scale's units); 1200
    // when the car is not along its side.
    float WheelGapToCylinder(Hx::GameObject& other) const;

private:
    // Whether a hit on that object at that impact speed is hard enough to wreck the car (the
    // roof-axis rule aside).
    bool IsKillCandidate(Hx::GameObject& other, int materialId, float impact) const;
    void EmitSparks(const Hx::Vec3& point, const Hx::Vec3& normal, float scrape);
    // Orientated along the contact normal, turned at random about it.
    void SpawnCrater(const Hx::Vec3& point, const Hx::Vec3& normal);
    void SpawnDeadTires();
    void ClearWreck();

    // Properties.
    void ReadLists(const Hx::HexialValue* component);
    void WriteLists(Hx::HexialValue* component);
    void LateValues(Hx::IStream* stream);
    template <typename Value, typename Vector> void EachLateValue(Value value, Vector vector);

    int WheelsTouching() const;
    bool InPlay() const;
    // A named object the car looks up; a missing one is reported once, then quietly skipped.
    Hx::GameObject* FindNamed(const char* name, bool& reported) const;

    // Tuning from the blueprint.
    float jumpImpulse = 0.0f;
    float maxJumpVelocity = 0.0f;
    float brakeTime = 0.0f;
    float steerReductionStartVelocity = 0.0f;
    float steerReductionFactor = 0.0f;
    float explodeShakeAmount = 0.0f;
    float crashShakeMult = 0.0f;
    float crashShakeMax = 0.0f;
    float minorRollFactor = 0.223f;
    float minorFlipFactor = 0.316f;
    float tireSlipAmount = 0.0f;
    float stickyWheelDistance = 0.0f;
    bool shouldPulseLines = false;
    Hx::Vec3 bumperCamPos;
    Hx::Vec3 rightHeadLightOffset;
    Hx::Vec3 rightTubeLightOffset;
    std::vector<Hx::Vec3> backLightPositions;

    // Names from the blueprint.
    std::string playEngineSoundEventName;
    std::string stopEngineSoundEventName;
    std::string explosionObjectName;
    std::string deadCarBodyName;
    std::vector<std::string> deadCarGibNames;
    std::string deadTiresName;
    std::string boostersEmptyName;
    std::string wingsEmptyName;
    std::string jetsEmptyName;
    std::vector<JetEntry> jets;
    std::vector<ChildEntry> children;
    std::string boosterName;
    std::string jumpShockwaveObjectName;
    std::string playHornSoundEventName;
    std::string stopHornSoundEventName;
    std::string ghostDummyObjectName;
    std::string wingLeftOuterName;
    std::string wingRightOuterName;
    std::string introCarObjectName;
    std::string introCameraObjectName;
    std::string finishCarObjectName;

    // Per-run state.
    float boostLevel = 0.0f;
    float smoothedSpeed = 0.0f;
    float airTime = 0.0f;
    float reverseDelayTimer = 0.0f;
    bool forwardEnabled = true;
    bool reverseEnabled = true;
    bool rollMode = false;
    bool rollStick = false;
    bool fellDeep = false;
    bool arrowKeyLeaning = false;
    float wingsOpenness = 0.0f;
    // The wings' state in the previous frame, per car so that a new car starts closed.
    bool wingsWereOpen = false;
    Hx::Quat wingsTarget = Hx::Quat(1, 0, 0, 0);
    Hx::Vec3 smoothedLinearVelocity;
    Hx::Vec3 smoothedAngularVelocity;
    Hx::Vec3 previousLinearVelocity;
    Hx::Vec3 previousAngularVelocity;
    float wingYawInput = 0.0f;
    float rollInput = 0.0f;
    float pitchInput = 0.0f;
    float gasInput = 0.0f;
    float brakeInput = 0.0f;
    float turnInput = 0.0f;
    bool boostHeld = false;
    bool jumpRequested = false;

    // Sound, music and rumble.
    bool musicLayerOn[4] = {false, false, false, false};
    float smallCrashStrength = 0.0f;
    float smallCrashTimer = 0.0f;
    float bigCrashStrength = 0.0f;
    float bigCrashTimer = 0.0f;
    float explosionRumbleTimer = 0.0f;
    float jumpRumbleTimer = 0.0f;
    float wingsRumbleTimer = 0.0f;
    // What the frame's steps add to the pad's coarse (left) and fine (right) motors.
    float rumbleLeftSum = 0.0f;
    float rumbleRightSum = 0.0f;
    bool sparksSounding = false;
    bool wingsClosedSounded = true;

    // Sound feedback: the engine, the horn, the heat alarm, the tyres, the boost, jumps, the
    // wings and the pad's motors.
    void UpdateEngineSound(float dt);
    void UpdateHorn();
    void UpdateHeatAlarm();
    void UpdateTireSqueal();
    void UpdateRumble(float dt);
    // The first boosting frame and the first frame after boosting; the boost's rumble while it
    // lasts.
    void BoostFeedback();
    void JumpFeedback();
    // The first open frame and the first closed frame.
    void WingsFeedback();
    void ResetSoundState();
    float revs = 0.0f;
    float airborneSpin = 0.0f;
    float engineValue = 0.01f;
    bool hornSilent = true;
    bool squealSounding = false;
    bool boostOffSounded = true;

    // Named objects reported missing, once each.
    mutable bool reportedStartTunnel = false;
    mutable bool reportedEndTunnel = false;
};
