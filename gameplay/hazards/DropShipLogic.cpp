/*
 * VUpdate runs a cycle of states: Armed waits for the car, Carrying flies the block in, Dropping
 * lets it fall, Landed waits for the car to leave, and Resetting counts down to Armed. Launch
 * works out the whole flight once and leaves releaseDistance and brake for the later states to
 * use. Ship and block are held by handle and looked up again when needed, since either may vanish
 * in mid-flight. Faults go through Abandon, and Reset destroys both objects from any state.
 */
#include "gameplay/hazards/DropShipLogic.h"

#include "gamecore/CurrentCarName.h"
#include "gameplay/hazards/HazardBody.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";

// An object that no longer resolves is skipped, but the handle is cleared either way, so a second
// call finds nothing to destroy.
void Release(Hx::GameObjectHandle& handle)
{
    if (Hx::GameObject* object = handle.getNonConst(); object && G::Factory)
        G::Factory->DestroyGameObject(object);
    handle = Hx::GameObjectHandle();
}
} // namespace

DropShipLogic::~DropShipLogic()
{
    Release(ship);
    Release(block);
    // The message system was given this object as the receiver, so the subscription must end
    // before the object does.
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::PlayerResetAtCheckpointMessage::Id);
}

void DropShipLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitString(&blockName, "Block Name", nullptr);
    visitor->VVisitString(&shipName, "Ship Name", nullptr);
    visitor->VVisitFloat(&blockOffset, "Block Offset", TweakStep);
    visitor->VVisitVec3(&shipOffset, "Ship Offset", 0, nullptr);
    visitor->VVisitFloat(&triggerDistance, "Trigger Distance", TweakStep);
    visitor->VVisitFloat(&resetDistance, "Reset Distance", TweakStep);
    visitor->VVisitFloat(&resetTime, "Reset Time", TweakStep);
    visitor->VVisitFloat(&shipHeight, "Ship Height", TweakStep);
    visitor->VVisitFloat(&shipSpeed, "Ship Speed", TweakStep);
    visitor->VVisitFloat(&shipDelayTime, "Ship Delay Time", TweakStep);
    visitor->VVisitFloat(&maxAlpha, "Max Alpha", TweakStep);
}

void DropShipLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(blockName, "Block Name", "String");
    stream->Serialize(shipName, "Ship Name", "String");
    stream->Serialize(blockOffset, "Block Offset", "Float");
    Hx::SerializeVec3(shipOffset, "Ship Offset", stream);
    stream->Serialize(triggerDistance, "Trigger Distance", "Float");
    stream->Serialize(resetDistance, "Reset Distance", "Float");
    stream->Serialize(resetTime, "Reset Time", "Float");
    stream->Serialize(shipHeight, "Ship Height", "Float");
    stream->Serialize(shipSpeed, "Ship Speed", "Float");
    stream->Serialize(shipDelayTime, "Ship Delay Time", "Float");
    stream->Serialize(maxAlpha, "Max Alpha", "Float");
}

void DropShipLogic::VInitialize(int arg)
{
    if (arg != 0)
        return;
    block = Hx::GameObjectHandle();
    ship = Hx::GameObjectHandle();
    state = Armed;
    glow = 0.0f;
    // VInitialize can run more than once, while the destructor unsubscribes once, so only the
    // first run subscribes.
    if (!subscribed)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &DropShipLogic::OnPlayerReset,
                                                     Vo::PlayerResetAtCheckpointMessage::Id);
        subscribed = true;
    }
}

void DropShipLogic::OnPlayerReset(Hx::IMessage*)
{
    Reset();
}

void DropShipLogic::Reset()
{
    // The glow is left as it is and fades out through GlowFall in the Armed state. The reported
    // faults are kept too, so a new cycle does not repeat them.
    state = Armed;
    Release(ship);
    Release(block);
}

void DropShipLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    // With time standing still the point is shown at full glow. The glow field is not touched, so
    // the next update with time in it carries on from the old value.
    if (dt == 0.0f)
    {
        ShowGlow(maxAlpha, true);
        return;
    }
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (!car)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = transform.GetPos();
    const Hx::Mtx33& o = transform.GetOrient();
    const float d2 = (car->GetTransform().GetPos() - p).LengthSq();
    switch (state)
    {
    case Armed:
        GlowFall(dt);
        // Squared distances are compared to spare a square root. The test is strict, so a trigger
        // distance of 0 never launches.
        if (d2 < triggerDistance * triggerDistance)
            Launch();
        break;
    case Carrying:
    {
        GlowRise(dt);
        Hx::GameObject* object = block.getNonConst();
        if (!object)
        {
            Abandon(FaultBlockLost, "the block was lost before it was dropped");
            break;
        }
        // The dot product is how far the block still has to go along Y to the point, and it
        // shrinks as the block flies in.
        if ((p - object->GetTransform().GetPos()).Dot(o.GetColumn(1)) <= releaseDistance)
        {
            // The fall starts in the update that lets go: a frame spent only changing state
            // would make the landing a frame late.
            state = Dropping;
            Fall(dt);
        }
        break;
    }
    case Dropping:
        GlowFall(dt);
        Fall(dt);
        break;
    case Landed:
        GlowFall(dt);
        if (d2 > resetDistance * resetDistance)
        {
            state = Resetting;
            resetTimer = 0.0f;
        }
        break;
    case Resetting:
        // Only time counts in this state; the car's distance is not looked at again.
        resetTimer += dt;
        if (resetTimer > resetTime)
            Reset();
        break;
    }
}

// The block falls from rest for E seconds while braking from the ship's speed to 0 along Y, so
// it covers half E times the speed after its release. Everything before the release is the lead
// that makes the landing come exactly "Ship Delay Time" after the trigger. The fall is measured
// to where the block counts as landed, "Block Offset" above the point, so that both the time and
// the place of the landing hold.
void DropShipLogic::Launch()
{
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = transform.GetPos();
    const Hx::Mtx33 o = transform.GetOrient();
    // With height 52, offset 2, speed 30 and delay 5, the fall is 50 and takes e = sqrt(100 / 25)
    // = 2 s. The release comes 30 before the point, the brake is 15 and the lead is 3 s * 30 = 90.
    // The block thus starts 120 back, flies for 3 s and falls for 2 s. The clamp keeps the root
    // real when the offset exceeds the height.
    const float fall = std::max(0.0f, shipHeight - blockOffset);
    const float e = std::sqrt(2.0f * fall / Gravity);
    releaseDistance = shipSpeed * e * 0.5f;
    brake = e > 0.0f ? shipSpeed / e : 0.0f;
    // The delay must be at least e. With a shorter one the lead is negative, the block starts
    // inside the release distance, and it is let go in the next update.
    const float lead = (shipDelayTime - e) * shipSpeed;
    const Hx::Vec3 velocity = o.GetColumn(1) * shipSpeed;

    if (Hx::GameObject* object = G::Factory->CreateObject(shipName.c_str()))
    {
        ship = object->GetHandle();
        Hx::Transform& shipTransform = object->GetTransform();
        // The ship starts level with the block apart from "Ship Offset" and gets the same
        // velocity, so the two keep formation until the release.
        shipTransform.SetPos(p + o.GetColumn(0) * shipOffset.x +
                             o.GetColumn(1) * (shipOffset.y - releaseDistance - lead) +
                             o.GetColumn(2) * (shipOffset.z + shipHeight));
        shipTransform.SetOrient(o);
        object->Initialize(0);
        if (Vo::BodyRigid* body = HazardBody::Of(object))
            body->SetVelocity(velocity);
        else
            Abandon(FaultNoShip, "the ship has no rigid body and stays where it was made");
    }
    else if (!(reported & FaultNoShip))
    {
        // This shares its bit with the missing-body fault above, so a drop point reports only one
        // of the two. The block is still launched without a ship.
        reported |= FaultNoShip;
        Debug::Warning(2, __FILE__, __LINE__, "DropShipLogic::Launch", "no ship \"%s\" could be made",
                       shipName.c_str());
    }

    Hx::GameObject* object = G::Factory->CreateObject(blockName.c_str());
    if (!object)
    {
        // A ship already made flies on until Reset destroys it.
        Abandon(FaultNoBlock, "no block could be made");
        return;
    }
    block = object->GetHandle();
    Hx::Transform& blockTransform = object->GetTransform();
    blockTransform.SetPos(p + o.GetColumn(1) * -(releaseDistance + lead) + o.GetColumn(2) * shipHeight);
    // The block's own orientation is combined with the point's, whereas the ship simply takes the
    // point's.
    blockTransform.SetOrient(blockTransform.GetOrient().Mult(o));
    object->Initialize(0);
    Vo::BodyRigid* body = HazardBody::Of(object);
    if (!body)
    {
        Abandon(FaultNoBlock, "the block has no rigid body");
        return;
    }
    body->SetVelocity(velocity);
    // This comes last so that the early returns above keep the Landed state that Abandon has set.
    state = Carrying;
}

// Gravity and the brake are both applied here: the block's body is moved, not simulated.
void DropShipLogic::Fall(float dt)
{
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& o = transform.GetOrient();
    Hx::GameObject* object = block.getNonConst();
    Vo::BodyRigid* body = HazardBody::Of(object);
    if (!body)
    {
        Abandon(FaultBlockLost, "the block was lost while it fell");
        return;
    }
    // With a brake of 15 and a dt of 0.1, each step adds 2.5 to the falling speed and takes 1.5
    // off the forward speed.
    body->SetVelocity(body->GetLinearVelocity() - o.GetColumn(2) * (Gravity * dt) -
                      o.GetColumn(1) * (brake * dt));
    const float height =
        (object->GetTransform().GetPos() - transform.GetPos()).Dot(o.GetColumn(2)) - blockOffset;
    if (height <= 0.0f)
        Land(height);
}

void DropShipLogic::Land(float height)
{
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& o = transform.GetOrient();
    state = Landed;
    Hx::GameObject* object = block.getNonConst();
    if (Vo::BodyRigid* body = HazardBody::Of(object))
    {
        // The height is zero or negative here, so subtracting it lifts the block out of its
        // overshoot: -0.3 raises it by 0.3. The body's position, its saved position and the
        // transform all get this one place so that they agree.
        const Hx::Vec3 rest = object->GetTransform().GetPos() - o.GetColumn(2) * height;
        body->SetVelocity(Hx::Vec3());
        body->SetPosition(rest);
        body->SetSavedPosition(rest);
        object->GetTransform().SetPos(rest);
    }
    // The wave goes off at the point itself, even if the block has no body by now. No handle to it
    // is kept, so Reset does not destroy it.
    if (Hx::GameObject* wave = G::Factory->CreateObject("ShardShockwave"))
    {
        wave->GetTransform().SetPos(transform.GetPos());
        wave->GetTransform().SetOrient(o);
        wave->Initialize(0);
    }
}

// The drop cannot go on without its block: it waits as if landed, so it re-arms in the usual
// way once the car has left, or at a checkpoint reset.
void DropShipLogic::Abandon(Fault fault, const char* text)
{
    // A drop can go on without its ship, so that fault leaves the state alone. The state is set
    // before the check for an earlier report, because a repeated fault must still stop the drop
    // even though it is no longer logged.
    if (fault != FaultNoShip)
        state = Landed;
    if (reported & fault)
        return;
    reported |= fault;
    Debug::Warning(2, __FILE__, __LINE__, "DropShipLogic::VUpdate", "\"%s\" (block \"%s\"): %s",
                   owner ? owner->GetName().c_str() : "", blockName.c_str(), text);
}

void DropShipLogic::GlowRise(float dt)
{
    if (glow >= 1.0f)
        return;
    // The rise from dark to full takes one second. At a glow of 0.25 and a "Max Alpha" of 0.8 the
    // mesh gets alpha 0.2.
    glow += dt;
    ShowGlow(maxAlpha * glow, true);
}

void DropShipLogic::GlowFall(float dt)
{
    if (glow > 0.0f)
    {
        glow = std::max(0.0f, glow - dt);
        ShowGlow(maxAlpha * glow, true);
    }
    // This runs on every call while dark, which also hides the full glow that an update with dt 0
    // has shown.
    if (glow <= 0.0f)
        ShowGlow(0.0f, false);
}

void DropShipLogic::ShowGlow(float alpha, bool shown)
{
    auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr;
    if (!mesh)
        return;
    // The colour is read back from the mesh so that only its alpha changes.
    Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
    colour.w = alpha;
    mesh->SetColor1(colour);
    mesh->visible = shown;
}
