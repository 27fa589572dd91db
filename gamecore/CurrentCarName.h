#pragma once
#include <string>

namespace Vo
{

// The name under which the car that hazards and cameras watch is registered: "Car" in play,
// set by the level at race set-up, and "ReplayCar" while the failed-run camera plays a wrecked
// run back, so that the hazards of the replay aim at the replayed car.
class CurrentCarName
{
public:
    static const std::string& Get();
    static void Set(const std::string& name);
};

} // namespace Vo
