/*
 * Keeps a picture centred on the back buffer while a timer drives a value on its mesh, and
 * destroys the owning object once the time is up.
 */
#include "frontend/LevelStartTextLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

void LevelStartTextLogic::VInitialize(int)
{
    elapsed = 0.0f;
    interpolation = 0.5f;
}

void LevelStartTextLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(textScale, "Text Scale", "Float");
    stream->Serialize(timeToInterpolate, "Time To Interp", "Float");
}

void LevelStartTextLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&interpolation, "Interp Value", " step = 0.01 min = 0.0 max = 2.0");
}

void LevelStartTextLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    elapsed += dt;
    // The negated test also catches a NaN time, and a time of zero ends here before it can become
    // the divisor below.
    if (!(timeToInterpolate > elapsed))
    {
        owner->Destroy();
        return;
    }
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    // Width alone sets both sides, so the picture stays square: 1920 wide at scale 1 gives 768.
    const float side = 0.4f * w * textScale;
    owner->GetTransform().SetPos(Hx::Vec3(0.5f * w, 0.5f * h, owner->GetTransform().GetPos().z));
    owner->GetTransform().SetScale(Hx::Vec3(side, side, owner->GetTransform().GetScale().z));
    // With a time of 2, an elapsed 0.5 gives 0.25 and so 0.5.
    interpolation = std::min(elapsed / timeToInterpolate, 1.0f) * 2.0f;
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->float1 = interpolation;
}
