/*
 * Places its owner relative to the current camera on each update, by one distance that can be
 * tweaked and serialised.
 */
#include "gameplay/cameras/CameraFollower.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

void CameraFollower::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&distance, "Distance", nullptr);
}

void CameraFollower::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(distance, "Distance", "Float");
}

void CameraFollower::VUpdate(float)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!owner || !camera)
        return;
    // The view runs against the third column, hence the minus: with distance 10, a camera at the
    // origin and that column (0, 1, 0), the owner lands at (0, -10, 0).
    Hx::Transform& view = camera->GetTransform();
    owner->GetTransform().SetPos(view.GetPos() - view.GetOrient().GetColumn(2) * distance);
}
