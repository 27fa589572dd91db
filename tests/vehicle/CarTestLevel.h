#pragma once
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"

#include <string>

// What a race level does for the car until the race levels exist: it loads one layer file,
// names the level's car "Car" and, on entering, starts the race: out of the start tunnel when
// the level has one, else straight into driving.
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
                if (Hx::GameObject* object = handle.getNonConst();
                    object && object->GetBlueprintName() == "Car")
                    object->NameObject("Car");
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
        if (G::Factory->GetGameObject("StartTunnel"))
            car->DriveOutOfStartTunnel();
        car->StartDriving();
    }
    void VOnUpdate(float) override {}

    static CarLogic* Car()
    {
        Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
        return object ? static_cast<CarLogic*>(object->GetComponent(CarLogic::ComponentId)) : nullptr;
    }

private:
    std::string path;
    Hx::LevelLayerFile* file = nullptr;
};
