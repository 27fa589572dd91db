/*
 * Tests each frame whether the camera is in a box that follows its object's position, orientation
 * and scale, and signals AudioLogic while it is. Nothing is sent on leaving; the signal just
 * ceases. Contains works the box out afresh on each call, so a moved object or edited offsets
 * count from the next update.
 */
#include "audio/TunnelReverbLogic.h"

#include "audio/AudioLogic.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

void TunnelReverbLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec3(&scaleOffset, "Scale Offset", 0, nullptr);
    visitor->VVisitVec3(&scaledPosOffset, "Scaled Pos Offset", 0, nullptr);
}

void TunnelReverbLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    Hx::SerializeVec3(scaleOffset, "Scale Offset", stream);
    Hx::SerializeVec3(scaledPosOffset, "Scaled Pos Offset", stream);
}

bool TunnelReverbLogic::Contains(const Hx::Vec3& point)
{
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3& scale = transform.GetScale();
    const Hx::Mtx33 axes = transform.GetWorldOrient();
    const float half[3] = {scaleOffset.x * scale.x, scaleOffset.y * scale.y, scaleOffset.z * scale.z};
    // With scaleOffset.x 2 and scale.x 3 the half-extent is 6; a scaledPosOffset.x of 0.5 then
    // shifts the centre 3 along the local x axis.
    const Hx::Vec3 centre = transform.GetPos() + axes.GetColumn(0) * (scaledPosOffset.x * half[0]) +
                            axes.GetColumn(1) * (scaledPosOffset.y * half[1]) +
                            axes.GetColumn(2) * (scaledPosOffset.z * half[2]);
    const Hx::Vec3 apart = point - centre;
    for (int i = 0; i < 3; ++i)
    {
        const float along = apart.Dot(axes.GetColumn(i));
        if (along > half[i] || along < -half[i])
            return false;
    }
    return true;
}

void TunnelReverbLogic::VUpdate(float)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->cameraObject.getNonConst() : nullptr;
    Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance();
    // The owner is checked here because Contains uses it unchecked.
    if (!camera || !owner || !audio)
        return;
    if (Contains(camera->GetTransform().GetPos()))
        audio->SetInTunnel();
}
