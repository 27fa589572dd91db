/*
 * Swaps one named object for a newly created one and then announces the finished level. What must
 * survive is copied into locals before the old object is destroyed, and the new object gets its
 * pose and colours before it is initialised. Without a factory or the old object nothing happens.
 */
#include "gameplay/triggers/TriggerEndStory.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"

#include <optional>

namespace Vo
{

void TriggerEndStory::VOnTriggered()
{
    Hx::GameObject* core = G::Factory ? G::Factory->GetGameObject("corecorecore") : nullptr;
    if (!core)
        return;
    // The pose is a reference into the old object, so its parts are copied by value here.
    Hx::Transform& pose = core->GetTransform();
    const Hx::Vec3 position = pose.GetPos();
    const Hx::Vec3 scale = pose.GetScale();
    const Hx::Mtx33 orient = pose.GetOrient();
    // Stays empty when the old object has no mesh; the replacement then keeps the colour it was
    // created with.
    std::optional<Hx::Vec4> meshColor;
    if (auto* mesh = static_cast<RenderMesh*>(core->GetComponent(RenderMesh::ComponentId)))
        meshColor = RenderMesh::UnpackColor(mesh->color1);
    std::optional<Hx::Vec4> lightColor;
    if (auto* light = static_cast<Light*>(core->GetComponent(Light::ComponentId)))
        lightColor = light->GetColor();
    core->Destroy();

    Hx::GameObject* replacement = G::Factory->CreateObject("corecorecore2");
    if (!replacement)
        return;
    Hx::Transform& newPose = replacement->GetTransform();
    newPose.SetPos(position);
    newPose.SetScale(scale);
    newPose.SetOrient(orient);
    auto* mesh = static_cast<RenderMesh*>(replacement->GetComponent(RenderMesh::ComponentId));
    if (mesh && meshColor)
        mesh->SetColor1(*meshColor);
    auto* light = static_cast<Light*>(replacement->GetComponent(Light::ComponentId));
    if (light && lightColor)
        light->SetColor(lightColor->x, lightColor->y, lightColor->z, lightColor->w);
    replacement->Initialize(0);

    // The message lives on the stack, so its address is valid only until this function returns.
    LevelFinishedMessage finished(true);
    Hx::Message_System::GetInstance()->Send(&finished);
}

} // namespace Vo
