/*
 * Moves a remote car between two received states and removes it when its sender falls silent.
 * ApplyObjectData makes the old target the start of the next move, stores the record's state as
 * the new target and restarts the clock. Update advances that clock, destroys the owner once it
 * runs out, and otherwise lets Interpolate write the blend into the owner's transform. VInitialize
 * clears the object id and sender, so both have to be set after it for the right records to match.
 */
#include "online/NetDummyComponent.h"

#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/PlayerName.h"
#include "online/LoudMultiplayerManager.h"

#include <algorithm>
#include <string>

namespace Vo
{

namespace
{

Hx::Vec3 ToVec3(const LoudMultiplayer::Vec3& v)
{
    return Hx::Vec3(v.x(), v.y(), v.z());
}

} // namespace

NetDummyComponent::NetDummyComponent() : targetPosition(0.0f, 0.0f, 0.0f), previousPosition(0.0f, 0.0f, 0.0f)
{
}

void NetDummyComponent::VInitialize(int)
{
    objectId = 0;
    sender = Sender();
    Hx::GameObject* owner = GetOwner();
    if (owner)
    {
        targetPosition = previousPosition = owner->GetTransform().GetPos();
        targetRotation = previousRotation = Hx::Quat::FromMtx33(owner->GetTransform().GetOrient());
    }
    lastSequence = 0;
}

void NetDummyComponent::VActivate()
{
    LoudMultiplayerManager* manager = LoudMultiplayerManager::GetInstance();
    // The flag pairs each registration with one removal, so a repeated activation does not
    // register twice. Without a manager it stays false and a later activation tries again.
    if (manager && !registered)
    {
        manager->RegisterNetDummy(this);
        registered = true;
    }
}

void NetDummyComponent::VDeactivate()
{
    LoudMultiplayerManager* manager = LoudMultiplayerManager::GetInstance();
    if (manager && registered)
        manager->UnregisterNetDummy(this);
    registered = false;
}

bool NetDummyComponent::ApplyObjectData(const LoudMultiplayer::ObjectData& record, const Sender& from)
{
    // False means the record is another car's; true below also covers records that are dropped.
    if (record.objectid() != objectId || !(from == sender))
        return false;
    const auto sequence = static_cast<int32_t>(record.seqnum());
    // After record 100, number 99 is dropped, 100 to 175 are taken and 176 is dropped. The 64-bit
    // difference cannot overflow. A dropped record leaves the clock running, so it does not keep
    // the car alive.
    if (sequence < lastSequence || sequence - static_cast<int64_t>(lastSequence) > MaxSequenceJump)
        return true;
    lastSequence = sequence;
    previousPosition = targetPosition;
    previousRotation = targetRotation;
    // A record without a position leaves the target alone, so the car comes to rest there.
    if (record.has_position())
        targetPosition = ToVec3(record.position());
    if (record.has_forwardvec() && record.has_rightvec())
        targetRotation = Hx::Quat::FromMtx33(Orientation(record));
    secondsSinceRecord = 0.0f;
    ShowInitials(record);
    return true;
}

Hx::Mtx33 NetDummyComponent::Orientation(const LoudMultiplayer::ObjectData& record)
{
    const Hx::Vec3 right = ToVec3(record.rightvec());
    const Hx::Vec3 forward = ToVec3(record.forwardvec());
    Hx::Mtx33 orient;
    orient.SetColumn(right, 0);
    orient.SetColumn(forward, 1);
    orient.SetColumn(right.Cross(forward), 2);
    return orient;
}

// The frame time keeps running while paused, so a silent sender's car goes even then.
void NetDummyComponent::Update(float)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    secondsSinceRecord += core ? static_cast<float>(core->GetSmoothedFrameTime()) : 0.0f;
    if (secondsSinceRecord > Lifetime)
    {
        if (GetOwner())
            GetOwner()->Destroy();
        return;
    }
    // At 1/30 s the fraction is about 0.5; past 1/15 s it stays 1, so the car waits at the target
    // instead of running on.
    Interpolate(std::clamp(secondsSinceRecord * StepRate, 0.0f, 1.0f));
}

// The rotations are blended component-wise and normalised, without turning one to the nearer
// hemisphere: the sender's states are 1/15 s apart, too close for a long way round.
void NetDummyComponent::Interpolate(float t)
{
    Hx::GameObject* owner = GetOwner();
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    transform.SetPos(previousPosition * (1.0f - t) + targetPosition * t);
    Hx::Quat blend = Hx::Quat::Scale(previousRotation, 1.0f - t) + Hx::Quat::Scale(targetRotation, t);
    // Opposite quaternions cancel out halfway and leave nothing to normalise; the car then keeps
    // its last orientation.
    if (Hx::Quat::Length(blend) > 0.0f)
        transform.SetOrient(Hx::Quat::ToMtx33(blend.NormalizeThis()));
}

void NetDummyComponent::ShowInitials(const LoudMultiplayer::ObjectData& record)
{
    Hx::GameObject* owner = GetOwner();
    if (!record.has_playerinitials() || !owner)
        return;
    auto* name = static_cast<PlayerName*>(owner->GetComponent(PlayerName::ComponentId));
    Hx::GameObject* label = name ? name->GetLabelObject() : nullptr;
    auto* text = label ? static_cast<Text*>(label->GetComponent(Text::ComponentId)) : nullptr;
    if (!text || text->text == record.playerinitials())
        return;
    text->text = record.playerinitials();
    text->Layout();
    std::string shown = text->text;
    // Only the log's copy is changed; the label keeps the received text.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c < 0x20 || c > 0x7E; }, '?');
    Debug::Verbose("[lan] remote car %u shows initials [%s]", objectId, shown.c_str());
}

} // namespace Vo
