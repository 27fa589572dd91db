#pragma once
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/vehicle/CarTestLevel.h"

#include <string>
#include <utility>

// A race level file entered the way a race enters it, for the levels' tests: the file's
// objects that the race finds by name are named after their blueprints, and the car is made
// from the "Car" blueprint (race levels bring none); on entering, the intro car drives out of
// the start tunnel and the car starts driving at its mouth once it is through.
class RaceLevelFile : public CarTestLevel
{
public:
    explicit RaceLevelFile(std::string layerFile) : CarTestLevel(std::move(layerFile)) {}

    // Blueprints and the names their objects take; the sky box's name makes the renderer keep
    // it around the camera.
    static constexpr std::pair<const char*, const char*> NamedBlueprints[] = {
        {"StartTunnel", "StartTunnel"}, {"EndTunnel", "EndTunnel"}, {"SkyBox", "skybox"}, {"track", "track"}};

    static void NameObjects(const Hx::LevelLayerFile& file)
    {
        for (const Hx::LevelLayer* layer : file.GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst())
                    for (const auto& [blueprint, name] : NamedBlueprints)
                        if (object->GetBlueprintName() == blueprint)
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
