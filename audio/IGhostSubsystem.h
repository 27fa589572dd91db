#pragma once

namespace Hx
{

// One part of the sound system, started, updated and shut down by it in a fixed order.
class IGhostSubsystem
{
public:
    virtual ~IGhostSubsystem() {}
    virtual const char* VName() = 0;
    virtual void VInitialize() = 0;
    virtual void VShutdown() = 0;
    virtual void VUpdate(float dt) = 0;
};

} // namespace Hx
