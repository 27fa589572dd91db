#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <deque>

// The walk-and-strike behaviour of an armature creature: it walks to each queued point
// (placed with the developer cursor), advancing its walk cycle by the distance covered, then
// strikes at it through its Jov_InverseKinematics by raising the armature's blend, and
// recoils. A level or blueprint may queue points too ("StrikePoints").
class Jov_IK_Logic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Jov_IK_Logic;
    static constexpr size_t MaxPoints = 23;

    enum IKLogicState : uint32_t
    {
        Idle = 0,
        Moving = 1,
        StartStrike = 2,
        Striking = 3,
        Recoiling = 4,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void AddPointAtCursor();
    // Starts the walk to (or the strike at) the first queued point.
    void ChooseNext();

    std::deque<Hx::Vec3> targets;
    uint32_t state = Idle;
    float travelDistance = 0.0f;
    float progress = 0.0f;
    float direction[2] = {0.0f, 0.0f};
    Hx::Vec3 start;
    float strikeBlend = 0.0f;
    float strikeSpeed = 5.0f;
    float recoilSpeed = 2.0f;
    float moveSpeed = 5.0f;
};
