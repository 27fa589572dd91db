#pragma once
#include <string>
#include <vector>

namespace Vo
{

struct VehicleInfo
{
    std::string name;
};

// The catalogue of cars; published while it lives. Its file comes with the front end.
class VehicleList
{
public:
    VehicleList();
    ~VehicleList();
    VehicleList(const VehicleList&) = delete;
    VehicleList& operator=(const VehicleList&) = delete;

    static VehicleList* GetInstance() { return instance; }

    void Load();
    // Null while the list is empty or the index is outside it.
    const VehicleInfo* GetSelectedVehicle() const;

    std::vector<VehicleInfo> vehicles;
    int selected = 0;

private:
    static VehicleList* instance;
};

} // namespace Vo
