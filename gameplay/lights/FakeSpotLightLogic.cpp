/*
 * Swings the owner to and fro about its own Y axis, using the height of its Z axis both to set the
 * pace and to decide when to turn back.
 */
#include "gameplay/lights/FakeSpotLightLogic.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

void FakeSpotLightLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&counterClockwise, "Start Counterclockwise", nullptr);
    visitor->VVisitFloat(&rotationSpeed, "Rotation Speed", nullptr);
    visitor->VVisitFloat(&swapThreshold, "Swap Threshold", nullptr);
}

void FakeSpotLightLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(counterClockwise, "Start Counterclockwise", "Boolean");
    stream->Serialize(rotationSpeed, "Rotation Speed", "Float");
    stream->Serialize(swapThreshold, "Swap Threshold", "Float");
}

void FakeSpotLightLogic::VUpdate(float dt)
{
    if (!owner || Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 before = transform.GetOrient();
    const float z = before.GetColumn(2).z;
    // The 0.1 keeps it moving at the swap height itself, where the difference is zero and the
    // sweep would otherwise stall.
    const float turn = dt * (std::fabs(z - swapThreshold) + 0.1f) * rotationSpeed;
    transform.RotateLocalYRad(counterClockwise ? turn : -turn);
    // The direction is worked out from the tilt, not toggled, so several frames below the height
    // do not flip it back and forth. The cross product is the X axis: when that points up, a
    // positive turn raises the Z axis again.
    if (z < swapThreshold)
        counterClockwise = before.GetColumn(1).Cross(before.GetColumn(2)).z >= 0.0f;
}
