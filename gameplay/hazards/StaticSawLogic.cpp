/*
 * Spins an object by giving its rigid body an angular velocity about one of its own axes. The
 * velocity is set at initialization and when the editor's pause ends, not every frame. The
 * orientation at those moments is kept as the rest pose, which supplies the spin axis, the
 * reference for noticing the first turn and the pose restored for editing.
 */
#include "gameplay/hazards/StaticSawLogic.h"

#include "gameplay/hazards/SawAxis.h"
#include "graphics/components/Material.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

void StaticSawLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&rotSpeed, "RotSpeed", " step = 0.05 ");
    visitor->VVisitInt(&rotAxis, "RotAxis", nullptr);
}

void StaticSawLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(rotSpeed, "RotSpeed", "Float");
    unsigned axis = static_cast<unsigned>(rotAxis);
    stream->Serialize(axis, "RotAxis", "Integer");
    rotAxis = SawAxis::Checked(static_cast<int>(axis), axisReported, "StaticSawLogic");
}

// A missing body is reported once per component, however often the spin is set.
void StaticSawLogic::Spin(const Hx::Vec3& angularVelocity)
{
    auto* body =
        owner ? static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
    if (body)
        body->SetAngularVelocity(angularVelocity);
    else if (!bodyReported)
    {
        bodyReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "StaticSawLogic", "the saw has no rigid body");
    }
}

void StaticSawLogic::VInitialize(int)
{
    if (!owner)
        return;
    restOrientation = owner->GetTransform().GetOrient();
    // During the editor's pause the saw stays still; VOnDevPauseEnd starts it.
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationDevPause)
        Spin(restOrientation.GetColumn(SawAxis::Checked(rotAxis, axisReported, "StaticSawLogic")) * rotSpeed);
}

void StaticSawLogic::ReportFirstTurn()
{
    if (turnReported || !owner)
        return;
    const Hx::Mtx33& now = owner->GetTransform().GetOrient();
    // The column of the spin axis hardly moves, so all three are compared. The limit of 1e-6 on
    // the squared length means a shift of more than 0.001, about 0.06 degrees.
    for (int i = 0; i < 3 && !turnReported; ++i)
        turnReported = (now.GetColumn(i) - restOrientation.GetColumn(i)).LengthSq() > 1e-6f;
    if (!turnReported)
        return;
    // The blade harms through the material that kills the car (id 1); a spinner without it, as the
    // stunt park's post, is a prop.
    const auto* material = static_cast<Material*>(owner->GetComponent(Material::ComponentId));
    if (material && material->materialId == 1)
        Debug::Verbose("[hazard] static saw turns (#%d)", owner->GetObjectId());
    else
        Debug::Verbose("[prop] harmless spinner turns (#%d)", owner->GetObjectId());
}

void StaticSawLogic::VUpdate(float)
{
    // The editor's arrows step past either end; the axis wraps around.
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationDevPause)
    {
        ReportFirstTurn();
        return;
    }
    // So -1 becomes 2, and 3 becomes 0.
    if (rotAxis < 0)
        rotAxis = 2;
    else if (rotAxis > 2)
        rotAxis = 0;
}

// Undoes the turn made so far, so the pose edited during the pause is the rest pose and not a
// chance moment of the spin.
void StaticSawLogic::VOnDevPauseBegin()
{
    if (!owner)
        return;
    owner->GetTransform().SetOrient(restOrientation);
    Spin(Hx::Vec3());
}

void StaticSawLogic::VOnDevPauseEnd()
{
    if (!owner)
        return;
    // Whatever orientation the pause leaves becomes the new rest pose, and the spin axis is taken
    // from it.
    restOrientation = owner->GetTransform().GetOrient();
    turnReported = false;
    Spin(restOrientation.GetColumn(SawAxis::Checked(rotAxis, axisReported, "StaticSawLogic")) * rotSpeed);
}
