#pragma once

namespace Hx
{

class ConfigFile;

// Every service of the engine and the game: configured once from its own section of
// core_config (the section is its name), initialised once, updated once per frame and
// shut down once, in the order the core holds them.
class ISystem
{
public:
    virtual ~ISystem() = default;
    virtual const char* VName() = 0;
    virtual void VReadConfig(ConfigFile& config) {}
    virtual void VInitialize() {}
    virtual void VShutdown() {}
    virtual void VUpdate(float dt) = 0;
};

} // namespace Hx
