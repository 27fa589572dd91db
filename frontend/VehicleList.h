#pragma once

namespace Vo
{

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

private:
    static VehicleList* instance;
};

} // namespace Vo
