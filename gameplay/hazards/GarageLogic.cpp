/*
 * When the car comes within the spawn distance, the garage sends out two humvees, one per floor,
 * and then stays spent. A checkpoint reset, a new initialization or the "Reset Trigger" button
 * arms it again. The state is the only link between these paths and VUpdate, and humvees already
 * sent out are not tracked.
 */
#include "gameplay/hazards/GarageLogic.h"

#include "gamecore/CurrentCarName.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

GarageLogic::~GarageLogic()
{
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
}

void GarageLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton([](void* garage) { static_cast<GarageLogic*>(garage)->state = StateArmed; },
                          "Reset Trigger", this, nullptr);
    visitor->VVisitFloat(&spawnDistance, "Spawn Distance", " step = 0.05 min = 0.0");
}

void GarageLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(spawnDistance, "Spawn Distance", "Float");
}

void GarageLogic::VInitialize(int arg)
{
    state = StateArmed;
    // A nonzero argument still re-arms the garage but does not subscribe. The flag keeps repeated
    // initialization to one subscription, matching the single Unsubscribe in the destructor.
    if (arg || subscribed)
        return;
    Hx::Message_System::GetInstance()->Subscribe(this, &GarageLogic::OnPlayerReset,
                                                 Vo::PlayerResetAtCheckpointMessage::Id);
    subscribed = true;
}

void GarageLogic::OnPlayerReset(Hx::IMessage*)
{
    state = StateArmed;
}

// The garage's X axis points down through its two floors and its doors face its -Y, so each
// humvee stands on its floor (up = -X) and faces out of the door (forward = -Y); its right is
// then -Z, which keeps the orientation a rotation.
void GarageLogic::VUpdate(float dt)
{
    if (dt == 0.0f || state != StateArmed || !owner || !G::Factory)
        return;
    Hx::GameObject* car = G::Factory->GetGameObject(Vo::CurrentCarName::Get());
    if (!car)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    // The test is strict, so a spawn distance of 0 never triggers.
    if (!((car->GetTransform().GetPos() - position).LengthSq() < spawnDistance * spawnDistance))
        return;
    const Hx::Mtx33 o = transform.GetWorldOrient();
    const Hx::Vec3 x = o.GetColumn(0);
    const Hx::Vec3 y = o.GetColumn(1);
    const Hx::Vec3 z = o.GetColumn(2);
    const Hx::Vec3& s = transform.GetScale();
    // With a scale of 3 along X and 4 along Z, the humvees stand 6 units either way along X, and
    // both are shifted 1 along Z.
    const Hx::Vec3 floorOffset = x * (s.x * 2.0f);
    const Hx::Vec3 doorOffset = z * (s.z * 0.25f);
    const Hx::Mtx33 humveeOrientation(z * -1.0f, y * -1.0f, x * -1.0f);
    for (const Hx::Vec3& at : {position + floorOffset + doorOffset, position - floorOffset + doorOffset})
    {
        Hx::GameObject* humvee = G::Factory->CreateObject("GunHumvee");
        if (!humvee)
        {
            if (!reportedMissingHumvee)
                Debug::Warning(2, __FILE__, __LINE__, "GarageLogic::VUpdate",
                               "The garage [%s] has no \"GunHumvee\" blueprint to send out.",
                               owner->GetName().c_str());
            reportedMissingHumvee = true;
            continue;
        }
        // The pose is set before Initialize, so the humvee is already in place when its components
        // start.
        humvee->GetTransform().SetPos(at);
        humvee->GetTransform().SetOrient(humveeOrientation);
        humvee->Initialize(0);
    }
    // The garage counts as spent even if no humvee could be made, so a missing blueprint is not
    // tried again in every update.
    state = StateSpawned;
}
