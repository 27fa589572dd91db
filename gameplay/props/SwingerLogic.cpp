#include "gameplay/props/SwingerLogic.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MinSpeed = 0.01f;
constexpr float CosineLimit = 0.99999f;
constexpr float MaxOffset = 2.0f;
} // namespace

void SwingerLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&speed, "Speed", " step = 0.05 min = 0.01");
    visitor->VVisitFloat(&minCosine, "Min Cosine", " step = 0.05 min = -0.99999 max = 0.99999");
    visitor->VVisitFloat(&initialOffset, "Initial Offset", " step = 0.05 min = 0.00 max = 2.0");
}

void SwingerLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(speed, "Speed", "Float");
    stream->Serialize(minCosine, "Min Cosine", "Float");
    stream->Serialize(initialOffset, "Initial Offset", "Float");
}

void SwingerLogic::VInitialize(int)
{
    ClampToRanges();
    if (owner)
        rest = Hx::Quat::FromMtx33(owner->GetTransform().GetOrient());
    Setup();
}

void SwingerLogic::ClampToRanges()
{
    checks.ClampToRanges({speed, "Speed", MinSpeed, INFINITY},
                         {minCosine, "Min Cosine", -CosineLimit, CosineLimit},
                         {initialOffset, "Initial Offset", 0.0f, MaxOffset});
}

Vo::BodyRigid* SwingerLogic::Body()
{
    return checks.Body(owner);
}

// Offset 0 and 2 start at one end of the swing, 1 at the other, 0.5 and 1.5 at rest.
void SwingerLogic::Setup()
{
    Vo::BodyRigid* body = Body();
    if (!body)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const float angle = std::acos(minCosine) * (1.0f - 2.0f * std::fabs(1.0f - initialOffset));
    // The turn about the second axis as the world sees it goes on the left: on the right of the
    // rest pose it would turn about that axis read in the prop's own frame, which for a prop
    // placed turned is some other axis, and it would swing off its plane.
    const Hx::Quat q = Hx::Quat::FromAxisAngle(angle, transform.GetOrient().GetColumn(1)) * rest;
    transform.SetOrient(Hx::Quat::ToMtx33(q));
    body->SetOrientation(q);

    const Hx::Vec3 restAxis = Hx::Quat::ToMtx33(rest).GetColumn(2);
    const float cosine = body->GetOrientation().GetColumn(2).Dot(restAxis);
    const float kick = speed * std::max(cosine - minCosine + 0.005f, 0.0001f);
    if (initialOffset >= 1.0f)
        KickPositive(*body, kick);
    else
        KickNegative(*body, kick);
}

void SwingerLogic::KickPositive(Vo::BodyRigid& body, float kick)
{
    state = StateKickedPositive;
    body.SetAngularVelocity(body.GetOrientation().GetColumn(1) * kick);
}

void SwingerLogic::KickNegative(Vo::BodyRigid& body, float kick)
{
    state = StateKickedNegative;
    body.SetAngularVelocity(body.GetOrientation().GetColumn(1) * -kick);
}

void SwingerLogic::VUpdate(float dt)
{
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        Vo::BodyRigid* body = Body();
        if (!body)
            return;
        if (state != StateSetupNeeded)
        {
            state = StateSetupNeeded;
            body->SetOrientation(rest);
            owner->GetTransform().SetOrient(Hx::Quat::ToMtx33(rest));
        }
        else
            rest = body->GetQuaternion();
        return;
    }
    if (dt < 0.0001f)
        return;
    if (state == StateSetupNeeded)
    {
        Setup();
        return;
    }
    Vo::BodyRigid* body = Body();
    if (!body)
        return;
    // The pendulum's pull grows with the sine of the angle to the rest pose.
    const Hx::Vec3 restAxis = Hx::Quat::ToMtx33(rest).GetColumn(2);
    body->GetAngularVelocity() += restAxis.Cross(body->GetOrientation().GetColumn(2)) * -(speed * dt);
}
