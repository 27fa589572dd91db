#pragma once

namespace Vo
{

// What the car asks of the level catalogue, which belongs to the levels, a library above the
// car. The catalogue publishes itself here while it lives.
class ILevelCatalogue
{
public:
    virtual ~ILevelCatalogue() = default;

    // The live catalogue, or null.
    static ILevelCatalogue* GetInstance() { return published; }

    // The current level lets the car open its wings (the credits always do).
    virtual bool AreWingsEnabled() const = 0;

protected:
    static inline ILevelCatalogue* published = nullptr;
};

} // namespace Vo
