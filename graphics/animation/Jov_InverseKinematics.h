#pragma once
#include "graphics/animation/VQS.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <vector>

class Armature;

// Bends a fixed chain of the armature's bones so that the tip of its first bone (the
// effector) points at a world target: cyclic coordinate descent, each visit turning one
// joint by at most its limit. Solved afresh every frame from the pose taken at initialisation
// and handed to the armature as its target pose, which the armature's blend shows.
class Jov_InverseKinematics : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Jov_InverseKinematics;
    // The largest turn of a joint per visit, for every chain: 15 degrees.
    static constexpr float JointLimit = 0.2617994f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // The model-space point in the frame of bone f, through the working pose from the root.
    Hx::Vec3 ToBoneFrame(int f, const Hx::Vec3& point) const;
    // The effector's tip in the frame of bone f.
    Hx::Vec3 EffectorInBoneFrame(int f) const;

    const std::vector<int32_t>& GetChain() const { return chain; }
    // Another chain for the armature (effector first), each joint with the usual limit; the
    // entries off the effector's path to the root are left out.
    void SetChain(const std::vector<int32_t>& bones);

    int32_t iterationSteps = 80;
    Hx::Vec3 target;
    std::vector<VQS> pose;
    std::vector<VQS> savedPose;

private:
    // Keeps the entries that are bones on the effector's path to the root.
    void CheckChain();

    Armature* armature = nullptr;
    std::vector<int32_t> chain;
    std::vector<float> limits;
    std::vector<int32_t> parents;
    float effectorLength = 0.0f;
};
