#include "gameplay/props/StartTunnelLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"
#include "vehicle/RespawnPoint.h"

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
    // A tunnel placed nowhere a car can stand leaves the car where it was made.
    if (!RespawnPoint::Set(*logic, tunnel.GetPos() + orientation * Hx::Vec3(0.0f, 0.0f, 0.5f), orientation))
    {
        if (!unusableReported)
            Debug::Warning(2, __FILE__, __LINE__, "StartTunnelLogic::PlaceCarAtTunnel",
                           "Start tunnel [%s] is left out: its position is not finite or its orientation "
                           "is not a rotation.",
                           owner->GetName().c_str());
        unusableReported = true;
        return true;
    }
    if (reset)
        logic->PlaceAtRespawnPoint();
    return true;
}
