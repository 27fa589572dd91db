#include "gameplay/props/StartTunnelLogic.h"

#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"

void StartTunnelLogic::VInitialize(int)
{
    placed = false;
}

// The car may be created after the tunnel, so the placement waits until it exists.
void StartTunnelLogic::VUpdate(float)
{
    if (!placed)
        placed = PlaceCarAtTunnel(true);
}

bool StartTunnelLogic::PlaceCarAtTunnel(bool reset)
{
    Hx::GameObject* car = G::Factory && owner ? G::Factory->GetGameObject("Car") : nullptr;
    auto* logic = car ? static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!logic)
        return false;
    Hx::Transform& tunnel = owner->GetTransform();
    const Hx::Mtx33 orientation = tunnel.GetWorldOrient();
    logic->respawnPosition = tunnel.GetPos() + orientation * Hx::Vec3(0.0f, 0.0f, 0.5f);
    logic->respawnOrientation = orientation;
    if (reset)
        logic->PlaceAtRespawnPoint();
    return true;
}
