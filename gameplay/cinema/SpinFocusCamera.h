#pragma once
#include "gameplay/cinema/ISpinFocusStages.h"
#include "hexmoor/math/BezierPath.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <array>

// The camera of the campaign's intro and outro scenes. Stage 0 circles the core on a rising,
// closing spiral placed by `t_val_`, which the intro level advances; stages 1 to 4 are timed,
// eased moves between fixed poses, each cross-faded into the next; the outro flag runs the
// camera along a curve through the city towards the core's explosion, with a decaying shake.
// Every value comes from VInitialize and StartOutro: nothing is saved.
class SpinFocusCamera : public Hx::IUpdateComponent, public Vo::ISpinFocusStages
{
public:
    static constexpr int ComponentId = Hx::CID_SpinFocusCamera;
    static constexpr int FlyStages = 4;

    // One timed move of the fly-through.
    struct StageRecord
    {
        Hx::Vec3 fromPosition;
        Hx::Vec3 toPosition;
        Hx::Quat fromOrientation;
        Hx::Quat toOrientation;
        float timer = 0.0f;
        float duration = 0.0f;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Stage 1 starts the fly-through from wherever the camera stands now.
    void SetStage(int value);
    int GetStage() const override { return stage; }
    float GetTVal() const override { return t_val_; }
    // 0..1 through the current fly-through stage; 0 outside stages 1 to 4.
    float GetStageProgress() const override;
    float GetOutroProgress() const override;
    // The outro's path, look target and shake; the outro level then sets the outro flag.
    void StartOutro();
    // Both shake amplitudes become at least this; a larger one stays.
    void RaiseShake(float amplitude);

    // The spiral.
    float t_val_ = 0.0f;
    float x_ = 0.0f;
    float y_ = 690.0f;
    float focus_start_z_ = 9.5f;
    float focus_end_z_ = 337.0f;
    float cam_start_z_ = -66.7f;
    float cam_end_z_ = 300.0f;
    float start_radius_ = 500.0f;
    float end_radius_ = 348.0f;
    // Both in units of the half-turn.
    float total_rotations_ = 2.0f;
    float start_rotation_ = 1.5f;
    float play_speed_ = 0.01f;

    // 0 spiral, 1 to 4 fly-through, 5 and above: still (the outro level sets 5).
    int stage = 0;
    // Stage k's record is stageRecords[k - 1].
    std::array<StageRecord, FlyStages> stageRecords;
    // 1: the outro motion; any value other than 0 and 1 holds the camera still.
    int outroFlag = 0;

    BezierPath outroPath;
    float outroTimer = 0.0f;
    float outroDuration = 25.0f;
    Hx::Vec3 smoothedLookTarget;
    // Radians; frequencies in radians per second, decays per second.
    float shakeAmplitudeX = 0.0f;
    float shakeAmplitudeY = 0.0f;
    float shakeFrequencyX = 50.0f;
    float shakeFrequencyY = 70.0f;
    float shakePhaseX = 0.0f;
    float shakePhaseY = 0.0f;
    float shakeDecayX = 5.0f;
    float shakeDecayY = 7.0f;

private:
    void Spiral();
    void FlyThrough(float dt);
    void Outro(float dt);
};
