/*
 * Moves a camera in one of three ways, chosen by VUpdate from outroFlag and stage. With outroFlag
 * at 0, stage 0 puts it on a spiral at t_val_, which Spiral clamps but does not advance, and
 * stages 1 to 4 fly between stored poses, each handing over to the next. With outroFlag at 1 it
 * follows a curve; other values leave it still. SetStage(1) has to come while the camera is at the
 * pose the flight should leave from. StartOutro prepares the path and timers and has to run before
 * the outro does; it does not set outroFlag itself.
 */
#include "gameplay/cinema/SpinFocusCamera.h"

#include "graphics/components/Camera.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{

// The scene's own layout: the fly-through's poses over the city, the outro's curve and the
// core's explosion that the outro turns towards.
constexpr float HalfTurn = 3.1415193f;
const Hx::Vec3 Stage1End(324.5094f, -458.1972f, 257.9474f);
const Hx::Vec3 Stage2End(0.0f, 500.0f, -90.0f);
const Hx::Vec3 Stage3End(0.0f, -2200.0f, -90.0f);
const Hx::Vec3 Stage4End(0.0f, -2600.0f, 150.0f);
const Hx::Mtx33 M1(0.9560254f, -0.02601754f, 0.2921277f, 0.293284f, 0.08481004f, -0.9522561f, 0.0f,
                   0.9960575f, 0.08871108f);
// M2 is a quarter turn about x, and M4 falls 15 degrees short of it: cos 75 is 0.258819.
const Hx::Mtx33 M2(1, 0, 0, 0, 0, -1, 0, 1, 0);
const Hx::Mtx33 M4(1, 0, 0, 0, 0.258819f, -0.9659258f, 0, 0.9659258f, 0.258819f);
constexpr float StageDurations[SpinFocusCamera::FlyStages] = {3.0f, 3.5f, 4.0f, 4.0f};
const Hx::Vec3 OutroPoints[] = {
    {15.15792f, 565.4514f, -77.1536f},   {278.5862f, 430.2203f, -14.75213f},
    {216.9163f, 348.2256f, -0.9445534f}, {88.18391f, 333.8401f, 114.8102f},
    {-4.0f, 371.836f, 300.0f},           {-421.4995f, -72.66436f, 521.0447f},
};
const Hx::Vec3 OutroLookTarget(-0.133037f, 650.9208f, -20.26236f);
const Hx::Vec3 OutroRaisedLookTarget(-0.133037f, 650.9208f, 337.26236f);
constexpr const char* ExplosionSparkName = "core_death_sparker";

// From the fifth before a stage's end the next stage is already on its way, at the same
// parameter it starts from once it is current.
constexpr float CrossFadeStart = 0.8f;
// A later stage's parameter is (e + 0.2) * 0.8333333, from 0.1667 to 1. The lead-in during the
// previous stage covers 0 to 0.1667, so the two parts join without a jump.
constexpr float ParameterScale = 0.8333333f;

constexpr float Pi = 3.14159265f;

// The eased weight of stage k's record at parameter u: the third move accelerates out of
// the second and never slows, the others ease in and out.
float Eased(int k, float u)
{
    // Halfway, at u = 0.5, the third move has a weight of about 0.293, the others 0.5.
    return k == 3 ? 1.0f - std::cos(Pi * u * 0.5f) : (1.0f - std::cos(Pi * u)) * 0.5f;
}

// Normalised, the shorter way round.
Hx::Quat Blend(Hx::Quat from, const Hx::Quat& to, float s)
{
    // A quaternion and its negative are the same rotation; a negative dot product means the
    // unflipped blend would take the long way.
    if (Hx::Quat::Dot(from, to) < 0.0f)
        from = Hx::Quat::Scale(from, -1.0f);
    Hx::Quat q = Hx::Quat::Scale(from, 1.0f - s) + Hx::Quat::Scale(to, s);
    return q.NormalizeThis();
}

// A zero or negative duration counts as over.
float Progress(float timer, float duration)
{
    return duration > 0.0f ? std::clamp(timer / duration, 0.0f, 1.0f) : 1.0f;
}

} // namespace

void SpinFocusCamera::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&t_val_, "t_val_", " step = 0.05 ");
    visitor->VVisitFloat(&x_, "x_", " step = 0.05 ");
    visitor->VVisitFloat(&y_, "y_", " step = 0.05 ");
    visitor->VVisitFloat(&focus_start_z_, "focus_start_z_", " step = 0.05 ");
    visitor->VVisitFloat(&focus_end_z_, "focus_end_z_", " step = 0.05 ");
    visitor->VVisitFloat(&cam_start_z_, "cam_start_z_", " step = 0.05 ");
    visitor->VVisitFloat(&cam_end_z_, "cam_end_z_", " step = 0.05 ");
    visitor->VVisitFloat(&start_radius_, "start_radius_", " step = 0.05 ");
    visitor->VVisitFloat(&end_radius_, "end_radius_", " step = 0.05 ");
    visitor->VVisitFloat(&total_rotations_, "total_rotations_", " step = 0.05 ");
    visitor->VVisitFloat(&start_rotation_, "start_rotation_", " step = 0.05 ");
    visitor->VVisitFloat(&play_speed_, "play_speed_", " step = 0.05 ");
}

void SpinFocusCamera::VInitialize(int)
{
    t_val_ = 0.0f;
    x_ = 0.0f;
    y_ = 690.0f;
    focus_start_z_ = 9.5f;
    focus_end_z_ = 337.0f;
    cam_start_z_ = -66.7f;
    cam_end_z_ = 300.0f;
    start_radius_ = 500.0f;
    end_radius_ = 348.0f;
    total_rotations_ = 2.0f;
    start_rotation_ = 1.5f;
    play_speed_ = 0.01f;
    stage = 0;
    outroFlag = 0;

    const Hx::Quat q2 = Hx::Quat::FromMtx33(M2);
    // Until SetStage(1) catches the camera's pose, the first move starts from its end.
    stageRecords[0] = {Stage1End, Stage1End, Hx::Quat::FromMtx33(M1), Hx::Quat::FromMtx33(M1), 0.0f, 0.0f};
    stageRecords[1] = {Stage1End, Stage2End, Hx::Quat::FromMtx33(M1), q2, 0.0f, 0.0f};
    stageRecords[2] = {Stage2End, Stage3End, q2, q2, 0.0f, 0.0f};
    stageRecords[3] = {Stage3End, Stage4End, q2, Hx::Quat::FromMtx33(M4), 0.0f, 0.0f};
    for (int i = 0; i < FlyStages; ++i)
        stageRecords[static_cast<size_t>(i)].duration = StageDurations[i];
}

void SpinFocusCamera::SetStage(int value)
{
    // The stage timers are not reset here; VInitialize sets them to zero. Only stage 1 catches the
    // current pose, as the later records start from fixed ones.
    stage = value;
    if (value != 1 || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    stageRecords[0].fromPosition = transform.GetPos();
    stageRecords[0].fromOrientation = Hx::Quat::FromMtx33(transform.GetOrient());
}

float SpinFocusCamera::GetStageProgress() const
{
    if (stage < 1 || stage > FlyStages)
        return 0.0f;
    const StageRecord& record = stageRecords[static_cast<size_t>(stage - 1)];
    return Progress(record.timer, record.duration);
}

float SpinFocusCamera::GetOutroProgress() const
{
    return Progress(outroTimer, outroDuration);
}

void SpinFocusCamera::StartOutro()
{
    outroTimer = 0.0f;
    outroDuration = 25.0f;
    outroPath = BezierPath();
    for (const Hx::Vec3& point : OutroPoints)
        outroPath.AddPoint(point);
    // Outro asks the path for points by distance, so the table is built once the last point is in.
    outroPath.RebuildLengthTable();
    smoothedLookTarget = OutroLookTarget;
    shakeAmplitudeX = shakeAmplitudeY = 0.0f;
    shakePhaseX = shakePhaseY = 0.0f;
    shakeFrequencyX = 50.0f;
    shakeFrequencyY = 70.0f;
    shakeDecayX = 5.0f;
    shakeDecayY = 7.0f;
}

void SpinFocusCamera::RaiseShake(float amplitude)
{
    // Taking the larger keeps a weak shake from cutting short a stronger one that is still fading.
    // Outro is where the amplitudes are applied and decay.
    shakeAmplitudeX = std::max(shakeAmplitudeX, amplitude);
    shakeAmplitudeY = std::max(shakeAmplitudeY, amplitude);
}

void SpinFocusCamera::VUpdate(float dt)
{
    if (!owner)
        return;
    // Ahead of the mode checks, so the key works in each mode, even when the camera stands still.
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_4))
        if (auto* camera = static_cast<Camera*>(owner->GetComponent(Camera::ComponentId)))
            camera->Activate();
    if (outroFlag == 1)
    {
        Outro(dt);
        return;
    }
    if (outroFlag != 0)
        return;
    if (stage == 0)
        Spiral();
    else if (stage >= 1 && stage <= FlyStages)
        FlyThrough(dt);
}

void SpinFocusCamera::Spiral()
{
    t_val_ = std::clamp(t_val_, 0.0f, 1.0f);
    const float t = t_val_;
    // Rotations count in half turns: the defaults 2.0 and 1.5 make one full circle starting at 270
    // degrees. With the other defaults the camera is at about (0, 190, -66.7) for t = 0 and (0,
    // 342, 300) for t = 1.
    const float angle = (total_rotations_ * t + start_rotation_) * HalfTurn;
    const float radius = end_radius_ * t + start_radius_ * (1.0f - t);
    Hx::Transform& transform = owner->GetTransform();
    transform.SetPos(Hx::Vec3(radius * std::cos(angle) + x_, radius * std::sin(angle) + y_,
                              cam_end_z_ * t + cam_start_z_ * (1.0f - t)));
    transform.RotateToLookAt(Hx::Vec3(x_, y_, focus_start_z_ * (1.0f - t) + focus_end_z_ * t),
                             Hx::Vec3(0.0f, 0.0f, 1.0f));
}

void SpinFocusCamera::FlyThrough(float dt)
{
    const int k = stage;
    StageRecord& record = stageRecords[static_cast<size_t>(k - 1)];
    record.timer += dt;
    const float e = Progress(record.timer, record.duration);
    const float s = Eased(k, k == 1 ? e : (e + 0.2f) * ParameterScale);
    Hx::Vec3 position = record.fromPosition * (1.0f - s) + record.toPosition * s;
    Hx::Quat orientation = Blend(record.fromOrientation, record.toOrientation, s);
    if (k < FlyStages && e > CrossFadeStart)
    {
        const StageRecord& next = stageRecords[static_cast<size_t>(k)];
        // At e = 0.9 the weight is 0.5 and the next move's parameter 0.0833. At e = 1 the pose is
        // wholly the next stage's at 0.1667, from where that stage carries on.
        const float w = (e - CrossFadeStart) * 5.0f;
        const float sNext = Eased(k + 1, (e - CrossFadeStart) * ParameterScale);
        position = position * (1.0f - w) + (next.fromPosition * (1.0f - sNext) + next.toPosition * sNext) * w;
        orientation = Blend(orientation, Blend(next.fromOrientation, next.toOrientation, sNext), w);
    }
    Hx::Transform& transform = owner->GetTransform();
    transform.SetOrient(Hx::Quat::ToMtx33(orientation));
    transform.SetPos(position);
    if (k < FlyStages && e >= 1.0f)
        stage = k + 1;
}

void SpinFocusCamera::Outro(float dt)
{
    outroTimer += dt;
    const float p = outroDuration > 0.0f ? outroTimer / outroDuration : 1.0f;
    Hx::Transform& transform = owner->GetTransform();
    transform.SetPos(outroPath.GetPointAtDistance(outroPath.GetTotalLength() * p));

    Hx::Vec3 target = OutroLookTarget;
    // From 7.5 of the outro's 25 on, the view follows the spark once it is above the default
    // target, and turns to the raised target when no spark is found.
    if (p > 0.3f)
    {
        Hx::GameObject* spark = G::Factory ? G::Factory->GetGameObject(ExplosionSparkName) : nullptr;
        if (!spark)
            target = OutroRaisedLookTarget;
        else if (const Hx::Vec3 sparkPosition = spark->GetTransform().GetPos();
                 sparkPosition.z > OutroLookTarget.z)
            target = sparkPosition;
    }
    // The share of the old target kept each frame. At 0.9999 the view hardly turns until p reaches
    // 0.315; at 0.9 about 35 percent of a gap is left after ten frames.
    const float k = p < 0.315f ? 0.9999f : 0.9f;
    smoothedLookTarget = smoothedLookTarget * k + target * (1.0f - k);
    transform.RotateToLookAt(smoothedLookTarget);

    // The shake comes after RotateToLookAt, which would otherwise turn the camera back to its
    // target. Decay takes a fraction of what is left: with shakeDecayX 5 and dt 0.02, an amplitude
    // of 0.02 falls to 0.018.
    shakeAmplitudeX -= shakeDecayX * shakeAmplitudeX * dt;
    // Below this the shake ends and its phase returns to zero, so the next one starts from a sine
    // near zero without a jolt.
    if (shakeAmplitudeX > 0.0001f)
    {
        shakePhaseX += shakeFrequencyX * dt;
        transform.RotateLocalXRad(std::sin(shakePhaseX) * shakeAmplitudeX);
    }
    else
        shakeAmplitudeX = shakePhaseX = 0.0f;
    shakeAmplitudeY -= shakeDecayY * shakeAmplitudeY * dt;
    if (shakeAmplitudeY > 0.0001f)
    {
        shakePhaseY += shakeFrequencyY * dt;
        transform.RotateLocalYRad(std::sin(shakePhaseY) * shakeAmplitudeY);
    }
    else
        shakeAmplitudeY = shakePhaseY = 0.0f;
}
