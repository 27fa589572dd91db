/*
 * Runs a gun that fires once per approach of the car. VUpdate compares the squared distance to the
 * car with the reset and trigger distances, raises or fades the glow through ShowGlow, and calls
 * Fire when an armed gun has the car in range. Fire disarms the gun, and it stays so until the car
 * passes the reset distance or the gun is initialised again with 0.
 */
#include "gameplay/hazards/MortarGunLogic.h"

#include "gamecore/CurrentCarName.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
}

void MortarGunLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitString(&mortarName, "Mortar Name", TweakStep);
    visitor->VVisitFloat(&triggerDistance, "Trigger Distance", TweakStep);
    visitor->VVisitFloat(&resetDistance, "Reset Distance", TweakStep);
    visitor->VVisitFloat(&power, "Power", TweakStep);
    visitor->VVisitFloat(&spin, "Spin", TweakStep);
    visitor->VVisitFloat(&maxAlpha, "Max Alpha", TweakStep);
}

void MortarGunLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(mortarName, "Mortar Name", "String");
    stream->Serialize(triggerDistance, "Trigger Distance", "Float");
    stream->Serialize(resetDistance, "Reset Distance", "Float");
    stream->Serialize(power, "Power", "Float");
    stream->Serialize(spin, "Spin", "Float");
    stream->Serialize(maxAlpha, "Max Alpha", "Float");
}

void MortarGunLogic::VInitialize(int arg)
{
    if (arg != 0)
        return;
    armed = true;
    glow = 0.0f;
}

void MortarGunLogic::ShowGlow(float alpha)
{
    auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr;
    if (!mesh)
        return;
    // The packed colour is read back so that the alpha alone changes.
    Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
    colour.w = alpha;
    mesh->SetColor1(colour);
    mesh->visible = true;
}

void MortarGunLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    // With time standing still the gun shows its full glow, whatever the stored glow is, and
    // neither arms nor fires.
    if (dt == 0.0f)
    {
        ShowGlow(maxAlpha);
        return;
    }
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (!car)
        return;
    const float d2 = (owner->GetTransform().GetPos() - car->GetTransform().GetPos()).LengthSq();
    // Beyond the reset distance the gun arms but goes on to the fade below. The glow rises only
    // for an armed gun with the car inside that distance: with distances of 100 and 40, a car at
    // 70 lights the gun and one at 39 sets it off.
    if (d2 > resetDistance * resetDistance)
        armed = true;
    else if (armed)
    {
        if (glow < 1.0f)
        {
            glow += dt;
            ShowGlow(maxAlpha * glow);
        }
        if (d2 < triggerDistance * triggerDistance)
            Fire();
        return;
    }
    if (glow > 0.0f)
    {
        // The glow fades by 1 per second and stops at 0; the update after that hides the mesh.
        glow = std::max(0.0f, glow - dt);
        ShowGlow(maxAlpha * glow);
    }
    else if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->visible = false;
}

void MortarGunLogic::Fire()
{
    // Disarmed before the shell is made, so a name that makes nothing is not tried again on each
    // update.
    armed = false;
    Hx::GameObject* shell = G::Factory ? G::Factory->CreateObject(mortarName.c_str()) : nullptr;
    if (!shell)
    {
        if (!mortarReported)
            Debug::Warning(1, __FILE__, __LINE__, "MortarGunLogic::Fire",
                           "\"Mortar Name\" [%s] makes no projectile", mortarName.c_str());
        mortarReported = true;
        return;
    }
    Hx::Transform& gun = owner->GetTransform();
    const Hx::Mtx33 o = gun.GetOrient();
    Hx::Transform& transform = shell->GetTransform();
    transform.SetPos(gun.GetPos());
    transform.SetOrient(o);
    transform.SetScale(gun.GetScale() * 0.2f);
    // The shell is placed and scaled before it is initialised, and its body gets its velocities
    // afterwards. A gun of scale 5 throws a shell of scale 1.
    shell->Initialize(0);
    if (auto* body = static_cast<Vo::BodyRigid*>(shell->GetComponent(Vo::BodyRigid::ComponentId)))
    {
        body->SetVelocity(o.GetColumn(2) * power);
        body->SetAngularVelocity(o.GetColumn(0) * spin);
    }
}
