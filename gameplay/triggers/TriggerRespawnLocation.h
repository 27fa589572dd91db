#pragma once
#include "gameplay/triggers/TriggerBase.h"
#include "hexmoor/math/Vec3.h"

namespace Hx
{
class Mtx33;
}

namespace Vo
{

// Moves the car's respawn point: to the respawn location itself, or (without absolute
// positioning) to the trigger object's position plus the location, unrotated; the car then
// respawns facing as the trigger object does. It replaces the base action: its chain ends
// here.
class TriggerRespawnLocation : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerRespawnLocation;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // In a level layer the location is written only where it differs from the blueprint's.
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    // The respawn point this trigger gives; false without an owner.
    bool GetRespawnPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const;

    bool absolutePositioning = false;
    Hx::Vec3 respawnLocation;

private:
    // Set once a respawn point that the car cannot take (not finite, or not facing as a
    // rotation does) has been reported.
    bool unusableReported = false;
};

} // namespace Vo
