#pragma once
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/vehicle/CarTestLevel.h"

#include <string>

// A race level file entered the way a race enters it, for the levels' tests: the file's
// objects that the race finds by name are named after their blueprints, and the car is made
// from the "Car" blueprint (race levels bring none); on entering, the intro car drives out of
// the start tunnel and the car starts driving at its mouth once it is through.
class RaceLevelFile : public CarTestLevel
{
public:
    explicit RaceLevelFile(std::string layerFile) : CarTestLevel(std::move(layerFile)) {}

    static constexpr const char* NamedBlueprints[] = {"StartTunnel", "EndTunnel", "LevelData",
                                                      "Tutorial_Display", "skybox"};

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
        CarTestLevel::VLoad();
        if (!GetFile())
            return;
        NameObjects(*GetFile());
        if (Hx::GameObject* car = G::Factory->CreateObject("Car"))
        {
            car->NameObject("Car");
            car->Initialize(0);
        }
    }

    bool IsRacing() const { return !IsWaitingForIntroCar(); }
};
