/*
 * Holds the process-wide dump settings and forwards accepted level changes to the platform.
 */
#include "hexmoor/core/MiniDumpSettings.h"

#include "hexmoor/core/Singleton.h"
#include "platform/CrashHandler.h"

namespace Hx
{

MiniDumpSettings* MiniDumpSettings::GetInstance()
{
    return Singleton<MiniDumpSettings>::GetInstance();
}

void MiniDumpSettings::SetLevel(int level)
{
    if (level == 0)
        type = SmallDump;
    else if (level == 1)
        type = LargeDump;
    else
        return;
    // Needed because InstallMiniDumpHandler reads the type only when it is called.
    Platform::SetCrashDumpLarge(type == LargeDump);
}

} // namespace Hx
