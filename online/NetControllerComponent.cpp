/*
 * Samples the owner's transform at a steady pace and hands it to LoudMultiplayerManager as a
 * network record. One record is reused: identity, blueprint and initials are set up beforehand,
 * and each send overwrites the sequence number, action and transform. VSerialize has to run before
 * VInitialize, which copies the loaded blueprint name into the record.
 */
#include "online/NetControllerComponent.h"

#include "frontend/PlayerData.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"
#include "online/LoudMultiplayerManager.h"

#include <random>

namespace Vo
{

namespace
{

void Fill(LoudMultiplayer::Vec3* out, const Hx::Vec3& v)
{
    out->set_x(v.x);
    out->set_y(v.y);
    out->set_z(v.z);
}

} // namespace

void NetControllerComponent::VInitialize(int)
{
    // Copies started with the same seed must not give their cars the same id.
    std::random_device source;
    objectId = source();
    record.set_version(0);
    record.set_objectid(objectId);
    record.set_blueprint(dummyBlueprint);
    sendTimer = 0.0f;
    counter = 0;
}

void NetControllerComponent::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(dummyBlueprint, "dummy blueprint", "String");
    bool initialed = false;
    stream->Serialize(initialed, "initialed object", "Boolean");
    const PlayerData* player = PlayerData::GetInstance();
    if (!stream->IsWriting() && initialed && player)
        record.set_playerinitials(player->GetUsername());
}

void NetControllerComponent::VUpdate(float dt)
{
    sendTimer += dt;
    if (sendTimer <= SendInterval)
        return;
    SendState();
    // Time past the interval is dropped, not carried over, so one long frame yields a single state
    // instead of a burst afterwards.
    sendTimer = 0.0f;
}

void NetControllerComponent::SendState()
{
    // Counted before the early return, so a state without an owner or manager still uses up a
    // number; the first after VInitialize is 1.
    ++counter;
    record.set_seqnum(counter);
    record.set_action(LoudMultiplayer::ObjectData::Update);
    Hx::GameObject* owner = GetOwner();
    LoudMultiplayerManager* manager = LoudMultiplayerManager::GetInstance();
    if (!owner || !manager)
        return;
    const Hx::Transform& transform = owner->GetTransform();
    Fill(record.mutable_position(), transform.GetLocalPos());
    Fill(record.mutable_forwardvec(), transform.GetOrient().GetColumn(1));
    Fill(record.mutable_rightvec(), transform.GetOrient().GetColumn(0));
    Fill(record.mutable_scale(), transform.GetScale());
    manager->QueueObjectData(record);
}

} // namespace Vo
