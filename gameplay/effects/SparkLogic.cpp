/*
 * Turns and stretches the spark from its own position to its target on every update; its glow and
 * end are left to others.
 */
#include "gameplay/effects/SparkLogic.h"

#include "gameplay/effects/CameraFacingStreak.h"
#include "hexmoor/objects/GameObject.h"

void SparkLogic::VUpdate(float)
{
    Hx::GameObject* camera = CameraFacingStreak::CurrentCameraObject();
    if (!camera || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    CameraFacingStreak::Apply(*owner, transform.GetPos(), target, camera->GetTransform().GetPos(), 1.0f);
}
