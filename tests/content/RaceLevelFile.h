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

// A race level file entered the way a race enters it, for the levels' tests: the file's
// objects that the race finds by name are named after their blueprints, the car is made from
// the "Car" blueprint (race levels bring none), and on entering the intro car drives out of
// the start tunnel; once it is through, the car starts driving at the tunnel's mouth.
class RaceLevelFile : public Hx::Level
{
public:
    explicit RaceLevelFile(std::string layerFile) : path(std::move(layerFile)) {}

    static constexpr const char* NamedBlueprints[] = {"StartTunnel", "EndTunnel", "LevelData",
                                                      "Tutorial_Display", "skybox"};

    // Names the file's objects that the race finds by name after their blueprints.
    static void NameObjects(const Hx::LevelLayerFile& file)
    {
        for (const Hx::LevelLayer* layer : file.GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    for (const char* name : NamedBlueprints)
                        if (object->GetBlueprintName() == name)
                            object->NameObject(name);
    }

    void VLoad() override
    {
        file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile(path.c_str());
        if (!file)
            return;
        NameObjects(*file);
        if (Hx::GameObject* car = G::Factory->CreateObject("Car"))
        {
            car->NameObject("Car");
            car->Initialize(0);
        }
    }
    void VUnload() override
    {
        if (file)
            Hx::LevelLayerManager::GetInstance()->UnloadLayerFile(file);
        file = nullptr;
    }
    void VEnter() override
    {
        if (CarLogic* car = Car())
        {
            car->DriveOutOfStartTunnel();
            waitingForIntroCar = true;
        }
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
    bool IsRacing() const { return !waitingForIntroCar; }

private:
    std::string path;
    Hx::LevelLayerFile* file = nullptr;
    bool waitingForIntroCar = false;
};
