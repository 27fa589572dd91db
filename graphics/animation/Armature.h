#pragma once
#include "graphics/animation/ArmatureDataHandle.h"
#include "graphics/animation/VQS.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Gives an object with a skinned render mesh a skeleton: loads one armature file, plays one
// of its actions in a loop, blends toward a target pose, composes the bones from parent to
// child and writes one skinning matrix per mesh bone, which the renderer uploads as
// "BoneMatrices" when it draws the object.
class Armature : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Armature;

    Armature();
    ~Armature() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Loads the file and binds it to the render mesh; does nothing when the flag is set.
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Stops the armature's own clock and advances its time by a travelled distance: one
    // stride of the blended action per cycle.
    void AdvanceByDistance(float distance);
    // The mesh bones of the render mesh, matched to the armature's bones by name.
    void BindToMesh();
    void DrawBindPose();

    // Whether the loaded file has an action that can loop (two frames or more).
    bool IsPlayable() const { return playable; }
    const ArmatureDataHandle* GetHandle() const { return handle.get(); }

    std::string armatureFile;
    std::vector<VQS> pose;
    std::vector<VQS> targetPose;
    std::vector<Hx::Mtx44> skinMatrices;
    std::vector<int32_t> boneToMesh;
    float playSpeed = 1.0f;
    float time = 0.0f;
    bool showSkeleton = false;
    int32_t action1 = 0;
    int32_t action2 = 0;
    std::string action1Name;
    std::string action2Name;
    float blend = 0.0f;
    int32_t highlightedBone = 0;
    bool basePoseMode = false;
    std::vector<float> strides;

private:
    void ClampSelections();
    VQS GetKey(int action, int bone, int frame) const;
    void DrawBone(int bone, const Hx::Vec3& head, const Hx::Vec3& tail) const;
    // A reason that the armature cannot play, printed once.
    void ReportOnce(const char* reason);

    std::unique_ptr<ArmatureDataHandle> handle;
    bool playable = false;
    bool reported = false;
};
