#pragma once
#include "hexmoor/core/ISystem.h"

namespace Vo
{

// The web-site connection: lives on the start-up stack and runs as a system the core
// does not own. Its transfers come with the online subsystem.
class SiteConn : public Hx::ISystem
{
public:
    const char* VName() override { return "SiteConn"; }
    void VUpdate(float) override {}

    void CheckForUpdate(bool atLaunch);
};

} // namespace Vo
