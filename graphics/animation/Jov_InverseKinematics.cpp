/*
 * Turns the joints of a bone chain, one after another, until the effector points towards the
 * target. Initialisation copies the armature's target pose and parent indices, picks a chain by
 * file name and checks it against the bones. Each update then works in the copied pose, going
 * round the chain for a fixed number of visits, hands the result to the armature and puts the
 * copied pose back. The checked chain is what lets the solver index the pose without testing every
 * bone.
 */
#include "graphics/animation/Jov_InverseKinematics.h"

#include "graphics/animation/Armature.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float Pi = 3.14159265f;

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares the sum of the absolute components with a small threshold. NaN fails the comparison and
// counts as too small, but infinity passes, so the solver tests for that separately.
bool Moving(const Hx::Vec3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > 0.001f;
}

} // namespace

void Jov_InverseKinematics::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitInt(&iterationSteps, "iteration_steps_", nullptr);
}

void Jov_InverseKinematics::VInitialize(int arg)
{
    iterationSteps = 80;
    // A non-zero argument resets the step count alone and keeps the chain and pose.
    if (arg)
        return;
    armature = owner ? static_cast<Armature*>(owner->GetComponent(Hx::CID_Armature)) : nullptr;
    chain.clear();
    limits.clear();
    parents.clear();
    pose.clear();
    if (!armature || !armature->GetHandle())
    {
        std::printf("inverse kinematics without an armature: nothing to bend\n");
        return;
    }
    pose = armature->targetPose;
    const ArmatureDataHandle& data = *armature->GetHandle();
    // Stops at the shorter of the two lists, so an index below parents.size() is valid in pose as
    // well.
    for (int bone = 0; bone < data.GetBoneCount() && bone < static_cast<int>(pose.size()); ++bone)
        parents.push_back(data.GetBoneParent(bone));
    if (FileName(armature->armatureFile) == "scorpion_arm.arm")
    {
        // The effector comes first. Bone 43 is listed three times and so gets three visits per
        // round; 80 steps make seven rounds of these eleven entries and three visits more.
        chain = {43, 42, 41, 43, 40, 39, 38, 43, 37, 29, 28};
        armature->action1 = 1;
    }
    else
        chain = {3, 2, 1, 0};
    limits.assign(chain.size(), JointLimit);
    CheckChain();
    if (!chain.empty())
        effectorLength = data.GetBoneLength(chain[0]);
}

void Jov_InverseKinematics::SetChain(const std::vector<int32_t>& bones)
{
    if (!armature || !armature->GetHandle())
        return;
    chain = bones;
    CheckChain();
    effectorLength = chain.empty() ? 0.0f : armature->GetHandle()->GetBoneLength(chain[0]);
}

void Jov_InverseKinematics::CheckChain()
{
    const int bones = static_cast<int>(parents.size());
    std::vector<int32_t> kept;
    // A first bone out of range leaves nothing kept, which empties the chain and makes VUpdate
    // return at once. Repeated entries are judged one by one and stay.
    if (!chain.empty() && chain[0] >= 0 && chain[0] < bones)
        for (int32_t bone : chain)
        {
            bool onPath = false;
            // A parent chain ends at the root (or at a bone index out of range); a loop in a
            // damaged file cannot hold the walk longer than the bone count.
            int steps = 0;
            for (int32_t b = chain[0]; b >= 0 && b < bones && steps <= bones; b = parents[b], ++steps)
                onPath = onPath || b == bone;
            if (onPath)
                kept.push_back(bone);
        }
    if (kept.size() != chain.size())
        std::printf("%s: the chain's bones that are not on the effector's path to the root are left out\n",
                    armature->armatureFile.c_str());
    chain = kept;
    limits.assign(chain.size(), JointLimit);
}

Hx::Vec3 Jov_InverseKinematics::ToBoneFrame(int f, const Hx::Vec3& point) const
{
    int path[64];
    int depth = 0;
    // Collects the bones from f up to the root, then undoes their poses in the opposite order. For
    // the chain 3, 2, 1, 0 the inverses run 0, 1, 2, 3, the last being that of f itself.
    for (int b = f; b >= 0 && b < static_cast<int>(parents.size()) && depth < 64; b = parents[b])
        path[depth++] = b;
    Hx::Vec3 p = point;
    while (depth > 0)
        p = VQS::InverseTransformPoint(pose[path[--depth]], p);
    return p;
}

Hx::Vec3 Jov_InverseKinematics::EffectorInBoneFrame(int f) const
{
    // The tip lies along the effector's own y axis. The climb stops before applying the pose of f,
    // so the result is in the same frame as ToBoneFrame's.
    Hx::Vec3 p(0.0f, effectorLength, 0.0f);
    int steps = 0;
    for (int b = chain[0]; b != f && b >= 0 && b < static_cast<int>(parents.size()) && steps < 64;
         b = parents[b], ++steps)
        p = VQS::TransformPoint(pose[b], p);
    return p;
}

void Jov_InverseKinematics::VUpdate(float)
{
    if (chain.empty() || !armature || !owner)
        return;
    savedPose = pose;
    const Hx::Vec3 local = owner->GetTransform().GetWorld().InverseAffine().MultVec(target);
    size_t i = 0;
    for (int32_t step = 0; step < iterationSteps; ++step)
    {
        const int f = chain[i];
        const float limit = limits[i];
        // Advances before the skips below, so a joint that cannot turn passes the visit on to the
        // next.
        i = (i + 1) % chain.size();
        Hx::Vec3 t = ToBoneFrame(f, local);
        const Hx::Vec3 tip = EffectorInBoneFrame(f);
        // An effector of no length has no direction to turn.
        if (!Moving(t) || !(tip.LengthSq() > 0.0f) || !std::isfinite(t.LengthSq()))
            continue;
        t = t.Normalize();
        const Hx::Vec3 e = tip.Normalize();
        const Hx::Vec3 a = t.Cross(e);
        if (!Moving(a))
            continue;
        const float s = a.Length();
        // Rounding can push the sine just past 1.
        float angle = std::asin(std::min(s, 1.0f));
        // The sine alone cannot tell 30 degrees from 150; a negative dot product picks the larger
        // angle.
        if (t.Dot(e) < 0.0f)
            angle = Pi - angle;
        // A needed turn of 30 degrees is cut to 15, and later visits can make up the rest.
        angle = std::clamp(angle, -limit, limit);
        const Hx::Vec3 axis = a * (1.0f / s);
        // The axis is target cross tip, which turns the target towards the tip; the minus sign
        // reverses that. The product goes on the right because the axis is in the bone's own
        // frame.
        const float half = -angle * 0.5f;
        const float sine = std::sin(half);
        pose[f].rotation =
            pose[f].rotation * Hx::Quat(std::cos(half), axis.x * sine, axis.y * sine, axis.z * sine);
    }
    armature->targetPose = pose;
    // Without this each frame would start from the last solution, and rounding in the quaternions
    // would build up.
    pose = savedPose;
}
