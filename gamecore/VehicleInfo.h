#pragma once
#include <string>

namespace Vo
{

// One drivable car of the vehicle catalogue.
struct VehicleInfo
{
    std::string name;
    std::string unlocked_description;
    std::string locked_description;
    std::string object_file;
    std::string unlocked_img_file;
    std::string locked_img_file;
    bool unlocked = true;
};

} // namespace Vo
