#include "scripting/bindings/ScriptGlobals.h"

#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/core/ShellOpen.h"
#include "scripting/ScriptArguments.h"

#include <cmath>
#include <cstdint>

namespace Hx::Script
{

bool IsPowOf2Unsigned(double n)
{
    // Beyond 64 bits the truncated value is not representable; its low 32 bits are zero.
    if (!(std::fabs(n) < 9.2e18))
        return false;
    return ::IsPowOf2(static_cast<unsigned>(static_cast<uint32_t>(static_cast<int64_t>(n))));
}

void openUrl(lua_State* L, const char* url)
{
    ShellOpen(ScriptArguments::Text(L, "openUrl", 1, url));
}

} // namespace Hx::Script
