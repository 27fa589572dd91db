/*
 * Plays one action of a skeleton in a loop and turns it into skinning matrices. VInitialize loads
 * the file, decides whether it can be played, matches its bones to the mesh's and records a target
 * pose; VUpdate does nothing unless that succeeded. Each update advances the time, samples two
 * neighbouring keys per bone, blends with the target pose, composes with the parent and writes the
 * matrices of the matched mesh bones. AdvanceByDistance is the other way to move the same time,
 * for movement that must match the ground covered.
 */
#include "graphics/animation/Armature.h"

#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <cmath>
#include <cstdio>

namespace
{

// Distance per animation cycle of each action, for the armatures that walk by distance (the
// serpent slithers one body length per wave).
std::vector<float> StridesOf(const std::string& file)
{
    // Entries are indexed by action, and the file name must match exactly. A file not listed gets
    // no strides, so AdvanceByDistance stops its clock without moving its time.
    if (file == "kip_arm.arm")
        return {5.4f, 3.6f, 3.6f};
    if (file == "scorpion_arm.arm")
        return {0.7f, 0.7f};
    if (file == "armatures/serpent.arm")
        return {4.0f, 4.0f};
    return {};
}

int Wrap(int64_t index, int count)
{
    // The remainder takes the sign of the index, so -1 with a count of 4 gives -1 and is lifted to
    // 3. The count must not be zero.
    const int64_t wrapped = index % count;
    return static_cast<int>(wrapped < 0 ? wrapped + count : wrapped);
}

} // namespace

Armature::Armature() = default;
Armature::~Armature() = default;

void Armature::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&showSkeleton, "Toggle Skeleton", nullptr);
    visitor->VVisitBool(&basePoseMode, "Toggle BasePose", nullptr);
    visitor->VVisitFloat(&playSpeed, "Play Speed", " step = 0.05 ");
    visitor->VVisitString(&action1Name, "Action 1", nullptr);
    visitor->VVisitInt(&action1, "Select Action 1", nullptr);
    visitor->VVisitString(&action2Name, "Action 2", nullptr);
    visitor->VVisitInt(&action2, "Select Action 2", nullptr);
    visitor->VVisitInt(&highlightedBone, "special_bone_", nullptr);
    visitor->VVisitFloat(&blend, "action_lerp_", " step = 0.05 ");
}

void Armature::VSerialize(Hx::IStream* stream, unsigned)
{
    // Only the file name is stored; VInitialize sets the speed, selections and blend back to their
    // defaults.
    stream->Serialize(armatureFile, "ArmFile", "String");
}

void Armature::ReportOnce(const char* reason)
{
    // One flag serves all reasons, so only the first is printed until the next initialisation.
    // Without it VUpdate would print every frame.
    if (reported)
        return;
    reported = true;
    std::printf("%s: %s\n", armatureFile.c_str(), reason);
}

// A second initialisation starts afresh rather than appending a second target pose.
void Armature::VInitialize(int arg)
{
    if (arg)
        return;
    playSpeed = 1.0f;
    time = 0.0f;
    showSkeleton = false;
    basePoseMode = false;
    action1 = action2 = highlightedBone = 0;
    blend = 0.0f;
    reported = false;
    handle = std::make_unique<ArmatureDataHandle>();
    const bool loaded = LoadArmatureFile(armatureFile.c_str(), *handle);
    if (!loaded)
        std::printf("%s\n", handle->GetError());
    strides = StridesOf(armatureFile);
    targetPose.clear();
    // Playing reads two keys of every bone in a cycle of at least two frames.
    playable = false;
    // One action of two frames is enough, so VUpdate must still check the action that is selected.
    if (loaded && handle->GetBoneCount() > 0)
        for (int a = 0; a < handle->GetActionCount(); ++a)
            playable = playable || handle->GetFrameCount(a) >= 2;
    if (!playable)
    {
        if (loaded)
            ReportOnce("no action of two frames or more to play");
        return;
    }
    BindToMesh();
    // The target pose is the last key of action 0, key 30 of 31 frames. If that action has no
    // frames, the bone's local bind pose stands in.
    const int last = handle->GetFrameCount(0) - 1;
    for (int bone = 0; bone < handle->GetBoneCount(); ++bone)
    {
        const ArmatureBone& data = handle->GetBone(bone);
        targetPose.push_back(last >= 0 ? GetKey(0, bone, last)
                                       : VQS{data.localPosition, data.localRotation, data.localScale});
    }
}

void Armature::BindToMesh()
{
    auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(Hx::CID_RenderMesh)) : nullptr;
    if (!mesh)
    {
        std::printf("no rendermesh on this armature!\n");
        return;
    }
    if (!mesh->mesh || mesh->mesh->boneNames.empty())
    {
        std::printf("this mesh has no bones!\n");
        return;
    }
    const std::vector<std::string>& meshBones = mesh->mesh->boneNames;
    // One matrix per mesh bone, whereas boneToMesh has one entry per armature bone. An entry of -1
    // means no mesh bone has that name; on duplicate names the first match wins.
    skinMatrices.assign(meshBones.size(), Hx::Mtx44());
    boneToMesh.assign(handle->GetBoneCount(), -1);
    for (int bone = 0; bone < handle->GetBoneCount(); ++bone)
        for (size_t m = 0; m < meshBones.size(); ++m)
            if (meshBones[m] == handle->GetBoneName(bone))
            {
                boneToMesh[bone] = static_cast<int32_t>(m);
                break;
            }
}

void Armature::ClampSelections()
{
    const int bones = handle->GetBoneCount();
    const int actions = handle->GetActionCount();
    // These values can be edited through VReflect, and the accessors do not check indices. A value
    // out of range becomes 0, not the nearest end; 0 is valid because a playable armature has at
    // least one bone and one action.
    if (highlightedBone < 0 || highlightedBone >= bones)
        highlightedBone = 0;
    if (action1 < 0 || action1 >= actions)
        action1 = 0;
    if (action2 < 0 || action2 >= actions)
        action2 = 0;
}

VQS Armature::GetKey(int action, int bone, int frame) const
{
    // Unchecked reads: the frame must lie from 0 to the action's frame count less one.
    return VQS{handle->GetPositionKeys(action, bone)[frame], handle->GetRotationKeys(action, bone)[frame],
               handle->GetScaleKeys(action, bone)[frame]};
}

void Armature::VUpdate(float dt)
{
    if (!playable)
        return;
    ClampSelections();
    if (basePoseMode)
    {
        DrawBindPose();
        return;
    }
    action1Name = handle->GetActionName(action1);
    action2Name = handle->GetActionName(action2);
    const int frames = handle->GetFrameCount(action1);
    if (frames < 2)
    {
        ReportOnce("the selected action has fewer than two frames");
        return;
    }
    const Hx::Core* core = Hx::Core::GetInstance();
    // The core's smoothed frame time takes the place of dt whenever a core exists. A play speed of
    // 0, as AdvanceByDistance sets, leaves the time unchanged here.
    time += (core ? static_cast<float>(core->GetSmoothedFrameTime()) : dt) * playSpeed;

    // The cycle runs over keys 0 .. F - 2 and blends from key F - 2 back to key 0, so a
    // looping action repeats its first key as its last.
    const float b = handle->GetFrameRate(action1) * time;
    // With 5 frames at rate 10, a time of 0.35 gives 3.5: current key 3, next key 0, fraction 0.5.
    // Floor keeps the fraction positive for negative times too: -0.25 gives key 3 and fraction
    // 0.75.
    const float whole = std::floor(b);
    const int current = Wrap(static_cast<int64_t>(whole), frames - 1);
    const int next = Wrap(current + 1, frames - 1);
    const float f = b - whole;

    const int bones = handle->GetBoneCount();
    pose.resize(bones);
    for (int i = 0; i < bones; ++i)
    {
        // The pose blended toward is passed first, here and in the target blend below.
        VQS p = VQS::Interpolate(GetKey(action1, i, next), GetKey(action1, i, current), f);
        p = VQS::Interpolate(targetPose[i], p, blend);
        const int parent = handle->GetBoneParent(i);
        // The parent's pose is read in the same pass, so a parent must have a lower index than its
        // children. The blend above works on parent-relative values and has to come before this.
        if (parent != -1)
            p = VQS::Concatenate(p, pose[parent]);
        pose[i] = p;
        if (showSkeleton)
            DrawBone(i, VQS::TransformPoint(p, Hx::Vec3()),
                     VQS::TransformPoint(p, Hx::Vec3(0, handle->GetBoneLength(i), 0)));
    }
    // The second bound covers an armature with no bound mesh, whose map is empty.
    for (int k = 0; k < bones && k < static_cast<int>(boneToMesh.size()); ++k)
        if (const int m = boneToMesh[k]; m != -1)
            skinMatrices[m] = VQS::ToMtx44(pose[k]) * handle->GetBone(k).inverseBind;
}

void Armature::DrawBone(int bone, const Hx::Vec3& head, const Hx::Vec3& tail) const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !owner)
        return;
    // Head and tail arrive in model space and are drawn in world space.
    const Hx::Mtx44& world = owner->GetTransform().GetWorld();
    const bool highlighted = bone == highlightedBone;
    draw->VSetLineColor(highlighted ? Hx::Vec3(0, 1, 0) : Hx::Vec3(1, 1, 0));
    draw->VSetShapeColor(highlighted ? Hx::Vec3(0.2f, 0.2f, 1) : Hx::Vec3(1, 1, 0.5f));
    const Hx::Vec3 from = world.MultVec(head);
    const Hx::Vec3 to = world.MultVec(tail);
    draw->VDrawLine(from, to);
    draw->VDrawPoint(from);
    draw->VDrawPoint(to);
}

void Armature::DrawBindPose()
{
    if (showSkeleton)
        for (int i = 0; i < handle->GetBoneCount(); ++i)
        {
            const Hx::Mtx44& bind = handle->GetBindMatrix(i);
            DrawBone(i, bind.MultVec(Hx::Vec3()), bind.MultVec(Hx::Vec3(0, handle->GetBoneLength(i), 0)));
        }
    // In the bind pose, the pose times the inverse bind is the identity, so the mesh shows as
    // modelled.
    for (Hx::Mtx44& matrix : skinMatrices)
        matrix = Hx::Mtx44::Identity();
}

void Armature::AdvanceByDistance(float distance)
{
    // This comes before the checks, so the clock stops even when the distance cannot be used. It
    // stays stopped until the play speed is set again.
    playSpeed = 0.0f;
    const int count = static_cast<int>(strides.size());
    if (!playable || action1 < 0 || action2 < 0 || action1 >= count || action2 >= count)
        return;
    const float lambda = blend;
    // Strides 5.4 and 3.6 at a blend of 0.5 give 4.5. The lower limit keeps a zero stride out of
    // the division below.
    const float stride = std::fmax(strides[action2] * lambda + strides[action1] * (1.0f - lambda), 0.01f);
    const float rate =
        handle->GetFrameRate(action2) * lambda + handle->GetFrameRate(action1) * (1.0f - lambda);
    const float frames = static_cast<float>(handle->GetFrameCount(action2) - 1) * lambda +
                         static_cast<float>(handle->GetFrameCount(action1) - 1) * (1.0f - lambda);
    // With 31 frames at rate 30 and a stride of 5.4, a distance of 5.4 adds 30 / 30 = 1 second,
    // which VUpdate turns into 30 keys: one full cycle.
    time += distance * frames / (rate * stride);
}
