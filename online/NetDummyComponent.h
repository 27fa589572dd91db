#pragma once
#include "LoudMultiplayer.pb.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <cstdint>

namespace Vo
{

// Sits on a remote car that the LAN manager made from a received record: it takes the records
// of its sender's car (its object id from the same address, port and client id), moves smoothly
// from one received state to the next over the sender's 1/15 s, shows the sender's initials on
// the name tag, and removes its object 2 s after the last record. The manager updates it, not the component
// manager.
class NetDummyComponent : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_NetDummyComponent;
    static constexpr float Lifetime = 2.0f;
    // Reaches a new state 1/15 s after its record.
    static constexpr float StepRate = 14.999999f;
    // 5 s of the sender's records. A live car misses at most 2 s of them, so a record further
    // ahead of the last one taken is a forger's bid to make the real ones count as old; it is not
    // taken, and should the sender truly have jumped, its car goes silent and is made anew.
    static constexpr int64_t MaxSequenceJump = 75;

    // Where a car's records come from: another sender reusing its object id is another car.
    struct Sender
    {
        uint32_t address = 0; // network byte order
        uint16_t port = 0;
        int32_t clientId = 0;

        bool operator==(const Sender& other) const
        {
            return address == other.address && port == other.port && clientId == other.clientId;
        }
    };

    NetDummyComponent();

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VActivate() override;
    void VDeactivate() override;
    virtual void Update(float dt);

    // True when the record belongs to this dummy (its object id, from its sender), taken or
    // ignored as old or too far ahead.
    bool ApplyObjectData(const LoudMultiplayer::ObjectData& record, const Sender& from);
    // The orientation a record's axes give: column 0 rightVec, column 1 forwardVec, column 2
    // their cross product.
    static Hx::Mtx33 Orientation(const LoudMultiplayer::ObjectData& record);
    void Interpolate(float t);
    void ShowInitials(const LoudMultiplayer::ObjectData& record);

    uint32_t objectId = 0;
    float secondsSinceRecord = 0.0f;
    int32_t lastSequence = 0;
    Hx::Vec3 targetPosition;
    Hx::Vec3 previousPosition;
    Hx::Quat targetRotation;
    Hx::Quat previousRotation;
    // The copy whose car this is; the manager counts its caps by the address.
    Sender sender;

private:
    bool registered = false;
};

} // namespace Vo
