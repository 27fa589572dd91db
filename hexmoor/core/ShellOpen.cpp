/*
 * Passes a target to the platform's opener only if its prefix names a web scheme.
 */
#include "hexmoor/core/ShellOpen.h"

#include "hexmoor/core/Debug.h"
#include "platform/OpenUrl.h"

#include <strings.h>

namespace Hx
{

bool ShellOpen(const char* target)
{
    if (!target || (strncasecmp(target, "http://", 7) != 0 && strncasecmp(target, "https://", 8) != 0))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::ShellOpen", "refusing to open '%s': not a web address",
                       target ? target : "");
        return false;
    }
    return Platform::OpenUrl(target);
}

} // namespace Hx
