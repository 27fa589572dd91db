#pragma once
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"
#include "vehicle/IntroCarLogic.h"

#include <string>

// What a race level does for the car until the race levels exist: it loads one layer file,
// names the level's car, tunnels and track after their blueprints and, on entering, starts
// the race: with a start tunnel the intro car drives out of it first and the car starts
// driving at the tunnel's mouth once the intro car is through; without one the car starts
// driving at once.
class CarTestLevel : public Hx::Level
{
public:
    explicit CarTestLevel(std::string layerFile) : path(std::move(layerFile)) {}

    void VLoad() override
    {
        file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile(path.c_str());
        if (!file)
            return;
        for (const Hx::LevelLayer* layer : file->GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    for (const char* name : {"Car", "StartTunnel", "EndTunnel", "track"})
                        if (object->GetBlueprintName() == name)
                            object->NameObject(name);
    }
    void VUnload() override
    {
        if (file)
            Hx::LevelLayerManager::GetInstance()->UnloadLayerFile(file);
        file = nullptr;
    }
    void VEnter() override
    {
        CarLogic* car = Car();
        if (!car)
            return;
        if (!G::Factory->GetGameObject("StartTunnel"))
        {
            car->StartDriving();
            return;
        }
        car->DriveOutOfStartTunnel();
        waitingForIntroCar = true;
    }
    void VOnUpdate(float) override
    {
        CarLogic* car = Car();
        if (!waitingForIntroCar || !car)
            return;
        Hx::GameObject* introCar = car->tunnelCar.getNonConst();
        const IntroCarLogic* intro =
            introCar ? static_cast<IntroCarLogic*>(introCar->GetComponent(IntroCarLogic::ComponentId))
                     : nullptr;
        if (intro && intro->rate != 0.0f)
            return;
        waitingForIntroCar = false;
        if (introCar)
            introCar->Destroy();
        car->PlaceAtRespawnPoint();
        car->StartDriving();
    }

    static CarLogic* Car()
    {
        Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
        return object ? static_cast<CarLogic*>(object->GetComponent(CarLogic::ComponentId)) : nullptr;
    }
    const Hx::LevelLayerFile* GetFile() const { return file; }
    bool IsWaitingForIntroCar() const { return waitingForIntroCar; }

private:
    std::string path;
    Hx::LevelLayerFile* file = nullptr;
    bool waitingForIntroCar = false;
};
