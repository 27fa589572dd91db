#include "online/LoudMultiplayerManager.h"

#include "frontend/VehicleList.h"
#include "graphics/components/Light.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "online/ProximityCarCooler.h"
#include "vehicle/CarLogic.h"
#include "vehicle/TargetIndicator.h"

#include <algorithm>

namespace Vo
{

std::vector<ProximityCarCooler*> LoudMultiplayerManager::coolers;
Hx::GameObjectHandle LoudMultiplayerManager::indicator;

namespace
{

TargetIndicator* Indicator(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(handle) : nullptr;
    return object ? static_cast<TargetIndicator*>(object->GetComponent(TargetIndicator::ComponentId)) : nullptr;
}

} // namespace

void LoudMultiplayerManager::AddCooler(ProximityCarCooler* cooler)
{
    if (std::find(coolers.begin(), coolers.end(), cooler) == coolers.end())
        coolers.push_back(cooler);
    if (!G::Factory || G::Factory->GetGameObject(indicator))
        return;
    Hx::GameObject* object = G::Factory->CreateObject("TargetIndicator");
    if (!object)
        return;
    if (Hx::Component* light = object->GetComponent(Light::ComponentId))
        object->RemoveComponent(light);
    object->Initialize(0);
    indicator = object->GetHandle();
    const VehicleList* vehicles = VehicleList::GetInstance();
    const VehicleInfo* vehicle = vehicles ? vehicles->GetCurrentVehicle() : nullptr;
    TargetIndicator* pointer = Indicator(indicator);
    if (pointer && vehicle && vehicle->name == "Zuviraz")
        pointer->distanceOffHost = 3.2f;
}

void LoudMultiplayerManager::RemoveCooler(ProximityCarCooler* cooler)
{
    coolers.erase(std::remove(coolers.begin(), coolers.end(), cooler), coolers.end());
    if (!coolers.empty())
        return;
    if (Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(indicator) : nullptr)
        object->Destroy();
    indicator = Hx::GameObjectHandle();
}

void LoudMultiplayerManager::VUpdate(float dt)
{
    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!carObject || coolers.empty())
        return;
    const Hx::Vec3 carPosition = carObject->GetTransform().GetPos();
    ProximityCarCooler* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (ProximityCarCooler* cooler : coolers)
    {
        if (!cooler->GetOwner())
            continue;
        const float d2 = (cooler->GetOwner()->GetTransform().GetPos() - carPosition).LengthSq();
        if (!nearest || d2 < nearestDistance)
        {
            nearest = cooler;
            nearestDistance = d2;
        }
    }
    if (!nearest)
        return;
    if (TargetIndicator* pointer = Indicator(indicator))
    {
        pointer->host = carObject->GetHandle();
        pointer->target = nearest->GetOwner()->GetHandle();
        pointer->greenDistance = nearest->maxCoolingDistance;
        pointer->yellowDistance = nearest->noEffectDistance;
        pointer->redDistance = nearest->maxHeatingDistance;
    }
    auto* car = static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId));
    if (!heatsAndCools || !car)
        return;
    const float rate = car->HeatRateForStep(dt);
    const float cool = nearest->GetCoolFactor(nearestDistance);
    if (cool > 0.0f)
        car->Cool(cool * rate);
    else
        car->SetHeat(car->GetHeat() + nearest->GetHeatFactor(nearestDistance) * rate);
}

} // namespace Vo
