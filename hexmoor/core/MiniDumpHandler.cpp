/*
 * Copies the path into the shared settings first, so the crash handler receives the settings'
 * string rather than the caller's.
 */
#include "hexmoor/core/MiniDumpHandler.h"

#include "hexmoor/core/MiniDumpSettings.h"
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
