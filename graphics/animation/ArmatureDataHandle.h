#pragma once
#include "graphics/animation/ArmatureData.h"

#include <cstdint>
#include <memory>

// The loaded armature of one component, and the text of the last failed load. The accessors
// take indices that the caller keeps in range and read data that must be present.
class ArmatureDataHandle
{
public:
    ArmatureDataHandle() = default;

    int32_t GetActionCount() const { return static_cast<int32_t>(data->actions.size()); }
    int32_t GetBoneCount() const { return static_cast<int32_t>(data->bones.size()); }
    const char* GetError() const { return error; }

    const char* GetActionName(int action) const { return data->actions[action].name.c_str(); }
    int32_t GetFrameCount(int action) const { return data->actions[action].frameCount; }
    float GetFrameRate(int action) const { return data->actions[action].frameRate; }
    const Hx::Vec3* GetPositionKeys(int action, int bone) const
    {
        return data->actions[action].keys[bone].positions.data();
    }
    const Hx::Quat* GetRotationKeys(int action, int bone) const
    {
        return data->actions[action].keys[bone].rotations.data();
    }
    const float* GetScaleKeys(int action, int bone) const
    {
        return data->actions[action].keys[bone].scales.data();
    }

    const ArmatureBone& GetBone(int bone) const { return data->bones[bone]; }
    const Hx::Mtx44& GetBindMatrix(int bone) const { return data->bones[bone].bind; }
    float GetBoneLength(int bone) const { return data->bones[bone].length; }
    int32_t GetBoneParent(int bone) const { return data->bones[bone].parent; }
    const char* GetBoneName(int bone) const { return data->boneNames[bone].c_str(); }

    // Replaces everything in the handle by the file's armature. On failure the error names
    // the reason and the handle holds empty data (no bones, no actions).
    friend bool LoadArmatureFile(const char* path, ArmatureDataHandle& handle);

private:
    std::unique_ptr<ArmatureData> data;
    const char* error = nullptr;
};

bool LoadArmatureFile(const char* path, ArmatureDataHandle& handle);
