#pragma once

namespace Hx
{

// Installs the crash filter: a crash writes a dump to path with the type of the
// process's dump settings.
void InstallMiniDumpHandler(const char* path);

} // namespace Hx
