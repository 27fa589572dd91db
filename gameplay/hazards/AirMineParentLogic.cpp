/*
 * Keeps one mine tied to a placeholder through a handle. VInitialize subscribes to the checkpoint
 * reset and makes the first mine; a reset then moves the living mine back, or makes another if the
 * handle no longer resolves. PutBack is the shared step that copies the placeholder's transform to
 * the mine, and in dev pause VUpdate calls it frame after frame.
 */
#include "gameplay/hazards/AirMineParentLogic.h"

#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

AirMineParentLogic::~AirMineParentLogic()
{
    // The subscription holds a pointer to this component, so it must be withdrawn before the
    // component goes, provided the message system still exists.
    if (subscribed && Hx::Message_System::Exists())
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
}

void AirMineParentLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton([](void* self) { static_cast<AirMineParentLogic*>(self)->ResetMine(); },
                          "Reset Mine", this, nullptr);
}

void AirMineParentLogic::VInitialize(int)
{
    // A repeated VInitialize must not subscribe twice, or one reset would call the handler twice.
    if (!subscribed)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &AirMineParentLogic::OnPlayerReset,
                                                     Vo::PlayerResetAtCheckpointMessage::Id);
        subscribed = true;
    }
    CreateMine();
}

void AirMineParentLogic::CreateMine()
{
    Hx::GameObject* object = owner && G::Factory ? G::Factory->CreateObject("AirMine") : nullptr;
    if (!object)
        return;
    mine = object->GetHandle();
    Hx::Transform& own = owner->GetTransform();
    Hx::Transform& transform = object->GetTransform();
    // Placed before Initialize, so the mine's components start from the right transform; PutBack
    // afterwards brings the rigid body to the same place.
    transform.SetOrient(own.GetOrient());
    transform.SetPos(own.GetPos());
    transform.SetScale(own.GetScale());
    object->Initialize(0);
    PutBack(*object);
}

void AirMineParentLogic::PutBack(Hx::GameObject& object)
{
    Hx::Transform& own = owner->GetTransform();
    const Hx::Vec3 position = own.GetPos();
    if (auto* body = static_cast<Vo::BodyRigid*>(object.GetComponent(Vo::BodyRigid::ComponentId)))
    {
        // Body and transform are both written, and the saved position with them, so that none of
        // them still holds the place the mine was moved from.
        body->SetOrientation(Hx::Quat::FromMtx33(own.GetOrient()));
        body->SetPosition(position);
        body->SetSavedPosition(position);
    }
    Hx::Transform& transform = object.GetTransform();
    transform.SetOrient(own.GetOrient());
    transform.SetPos(position);
    transform.SetScale(own.GetScale());
}

void AirMineParentLogic::ResetMine()
{
    if (Hx::GameObject* object = mine.getNonConst())
        PutBack(*object);
    else
        CreateMine();
}

void AirMineParentLogic::VUpdate(float)
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    if (!states || states->GetActiveState() != Hx::ActivationDevPause)
        return;
    if (Hx::GameObject* object = mine.getNonConst())
        PutBack(*object);
}
