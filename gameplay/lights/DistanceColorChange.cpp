/*
 * Picks a colour from the distance between camera and owner and writes it to the owner's mesh
 * every frame. VUpdate measures the distance and ColorAt does the choosing, using nothing but the
 * two colours and two distances, so edits show on the next update.
 */
#include "gameplay/lights/DistanceColorChange.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

void DistanceColorChange::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec4(&colorNear, "color_near_", 2, nullptr);
    visitor->VVisitVec4(&colorFar, "color_far_", 2, nullptr);
    visitor->VVisitFloat(&distNear, "dist_near_", " step = 0.05 ");
    visitor->VVisitFloat(&distFar, "dist_far_", " step = 0.05 ");
}

void DistanceColorChange::VSerialize(Hx::IStream* stream, unsigned)
{
    Hx::SerializeVec4(colorNear, "color_near_", stream);
    Hx::SerializeVec4(colorFar, "color_far_", stream);
    stream->Serialize(distNear, "dist_near_", "Float");
    stream->Serialize(distFar, "dist_far_", "Float");
}

Hx::Vec4 DistanceColorChange::ColorAt(float d) const
{
    // These two tests also cover distances entered the wrong way round: one of them then matches
    // whatever d is, and the blend below is not reached.
    if (d > distFar)
        return colorFar;
    if (d < distNear)
        return colorNear;
    // Equal distances leave no band to blend across; d is then exactly at both.
    if (distFar == distNear)
        return colorNear;
    // The share of the near colour, 1 at distNear and 0 at distFar. With 10 and 30, a distance of
    // 15 gives 0.75.
    const float a = (distFar - d) / (distFar - distNear);
    return colorNear * a + colorFar * (1.0f - a);
}

void DistanceColorChange::VUpdate(float)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!owner || !camera)
        return;
    auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
    if (!mesh)
        return;
    const float d = (camera->GetTransform().GetPos() - owner->GetTransform().GetPos()).Length();
    mesh->SetColor1(ColorAt(d));
}
