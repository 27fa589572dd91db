#pragma once
#include "gamecore/IVehicleChoice.h"

#include <string>
#include <vector>

namespace Vo
{

// The catalogue of drivable cars from "VehicleData/VehicleData.xml", and the one the player
// drives. Published while it lives.
class VehicleList : public IVehicleChoice
{
public:
    static constexpr const char* FileName = "VehicleData/VehicleData.xml";
    // Always in the list, unlocked and chosen first: the game needs one car to start a race.
    static constexpr const char* DefaultVehicle = "Vizaviroziv";
    static constexpr const char* NoPicture = "levelimage_none.tga";

    VehicleList();
    ~VehicleList() override;
    VehicleList(const VehicleList&) = delete;
    VehicleList& operator=(const VehicleList&) = delete;

    static VehicleList* GetInstance() { return instance; }

    void Load(const char* path = FileName);
    int GetVehicleCount() const { return static_cast<int>(vehicles.size()); }
    const VehicleInfo* GetCurrentVehicle() const override;
    // "" without a current vehicle.
    std::string GetCurrentObjectFile() const;
    // An index outside the list changes nothing.
    void SetCurrentVehicle(int index);
    // The first vehicle of exactly that name, or -1.
    int FindVehicle(const std::string& name) const;

    std::vector<VehicleInfo> vehicles;
    int currentIndex = 0;

private:
    static VehicleList* instance;
};

} // namespace Vo
