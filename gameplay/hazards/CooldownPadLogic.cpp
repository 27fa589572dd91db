/*
 * Each update tests the car's position against a box sized by the owner's scale, then paints the
 * owner's mesh to match. While the car is inside, it also sheds heat, its new heat level goes to
 * the sound engine and a pulse starts on it. VInitialize reads the resting colour from the mesh,
 * so it has to run before the pad is first painted. The two pause hooks keep that stored colour
 * true to the mesh.
 */
#include "gameplay/hazards/CooldownPadLogic.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"

#include <cmath>

namespace
{
RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}
} // namespace

void CooldownPadLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec3(&scaleOffset, "Scale Offset", 0, nullptr);
    visitor->VVisitVec3(&scaledPosOffset, "Scaled Pos Offset", 0, nullptr);
    visitor->VVisitVec4(&onPadColor, "On Pad Color", 0, nullptr);
}

void CooldownPadLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    Hx::SerializeVec3(scaleOffset, "Scale Offset", stream);
    Hx::SerializeVec3(scaledPosOffset, "Scaled Pos Offset", stream);
    Hx::SerializeVec4(onPadColor, "On Pad Color", stream);
}

void CooldownPadLogic::VInitialize(int)
{
    if (const RenderMesh* mesh = MeshOf(owner))
        padColor = RenderMesh::UnpackColor(mesh->color1);
}

void CooldownPadLogic::ShowColour(const Hx::Vec4& colour)
{
    if (RenderMesh* mesh = MeshOf(owner))
        mesh->SetColor1(colour);
}

void CooldownPadLogic::VUpdate(float dt)
{
    Hx::GameObject* carObject =
        G::Factory && owner ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (!carObject)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3& scale = transform.GetScale();
    // With a scale offset of 0.5 and a scale of 4, h is 2, so the box reaches 2 units either side
    // of its centre on that axis. A position offset of 1 then moves the centre by 2.
    const Hx::Vec3 h(scaleOffset.x * scale.x, scaleOffset.y * scale.y, scaleOffset.z * scale.z);
    const Hx::Vec3 centre = transform.GetPos() + Hx::Vec3(scaledPosOffset.x * h.x, scaledPosOffset.y * h.y,
                                                          scaledPosOffset.z * h.z);
    const Hx::Mtx33& o = transform.GetOrient();
    const Hx::Vec3 d = carObject->GetTransform().GetPos() - centre;
    const bool inside = std::fabs(d.Dot(o.GetColumn(0))) <= h.x && std::fabs(d.Dot(o.GetColumn(1))) <= h.y &&
                        std::fabs(d.Dot(o.GetColumn(2))) <= h.z;
    auto* car = static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId));
    // carOnPad still holds the previous update's answer here, so the line is logged only on a
    // change of side. It must be assigned after this test.
    if (inside != carOnPad && car)
        Debug::Verbose("[hazard] cooling pad: the car %s at heat %.2f", inside ? "comes on" : "leaves",
                       static_cast<double>(car->GetHeat()));
    carOnPad = inside;
    if (!inside)
    {
        ShowColour(padColor);
        return;
    }
    ShowColour(onPadColor);
    Vo::BodyRigid* body = car ? car->GetBody() : nullptr;
    if (!body)
        return;
    // Speed times dt is the distance covered, so the car sheds half of it whatever the frame rate:
    // 40 units per second over 0.1 s gives 2. A standing car sheds nothing.
    car->Cool(body->GetLinearVelocity().Length() * dt * 0.5f);
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("heat_level"),
                            car->GetHeatMax() > 0.0f ? car->GetHeat() / car->GetHeatMax() : 0.0f,
                            Hx::GhostEngine_::SoundObjectOf(carObject));
    car->StartPulse(Hx::Vec4(0.2f, 1.0f, 0.3f, 50.0f), 1.5f);
}

void CooldownPadLogic::VOnDevPauseBegin()
{
    // The resting colour has to be back on the mesh before the pause ends, because VOnDevPauseEnd
    // reads it from there and would otherwise store the on-pad colour as the resting one.
    ShowColour(padColor);
}

void CooldownPadLogic::VOnDevPauseEnd()
{
    VInitialize(0);
}
