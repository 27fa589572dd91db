/*
 * Records the dump path in the shared settings and installs the platform's crash handler with that
 * stored path and the current dump type.
 */
#include "hexmoor/MiniDumpHandler.h"

#include "hexmoor/MiniDumpSettings.h"
#include "platform/CrashHandler.h"

namespace Hx
{

void InstallMiniDumpHandler(const char* path)
{
    MiniDumpSettings* settings = MiniDumpSettings::GetInstance();
    settings->path = String(path);
    Platform::InstallCrashHandler(settings->path.CStr(), settings->type == MiniDumpSettings::LargeDump);
}

} // namespace Hx
